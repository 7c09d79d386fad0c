#include "platform/physics/physics.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bz {

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
  return PhysicsWorld::get().raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return PhysicsWorld::get().raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::linecast(const Vec3& a, const Vec3& b, uint32_t layerMask, QueryTriggerInteraction triggers) {
  float len = glm::length(b - a);
  if (!(len > 0)) return false;
  return PhysicsWorld::get().raycast(a, b - a, len, layerMask, triggers, nullptr);
}

bool Physics::linecast(const Vec3& a, const Vec3& b, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
  float len = glm::length(b - a);
  if (!(len > 0)) return false;
  return PhysicsWorld::get().raycast(a, b - a, len, layerMask, triggers, &hit);
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  PhysicsWorld::get().overlapSphere(center, radius, layerMask, triggers, out);
  return out;
}

int Physics::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
  return PhysicsWorld::get().overlapSphere(center, radius, layerMask, triggers, results);
}

Vec3 Physics::gravity() { return PhysicsWorld::get().gravity(); }
void Physics::setGravity(const Vec3& g) { PhysicsWorld::get().setGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::get().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool hit) { PhysicsWorld::get().queriesHitTriggers = hit; }
void Physics::syncTransforms() { PhysicsWorld::get().sync(true); }

// The engine service: steps the physics scene after FixedUpdate and forgets components that
// are destroyed without a last OnDisable.
class PhysicsSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "physics"; }
  int order() const override { return 0; }
  void afterFixedUpdate(float dt) override { PhysicsWorld::get().step(dt); }
  void componentDestroyed(Component* c) override {
    if (auto* col = dynamic_cast<Collider*>(c)) PhysicsWorld::get().removeCollider(col);
    else if (auto* rb = dynamic_cast<Rigidbody*>(c)) PhysicsWorld::get().removeBody(rb);
  }
  void shutdown() override { PhysicsWorld::get().clear(); }
};
BZ_SYSTEM(PhysicsSystem);

BZ_RECORD(RaycastHit) {
  t.field("collider", &RaycastHit::collider);
  t.field("gameObject", &RaycastHit::gameObject);
  t.field("point", &RaycastHit::point);
  t.field("distance", &RaycastHit::distance);
}

}  // namespace bz
