/*
 * Forwards the static Physics calls to the current World's PhysicsWorld system, which is looked up
 * afresh on each call. Without that system, queries find nothing, getters return defaults and
 * setters do nothing. Filtering, scene sync and the tests themselves happen in PhysicsWorld.
 */
#include "platform/physics/physics.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace bz {

namespace {
PhysicsWorld* physics() { return World::get().system<PhysicsWorld>(); }
}  // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = physics();
  return w && w->raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

// The null hit only skips filling in the result; the closest collider is still searched for.
bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* w = physics();
  return w && w->raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

// The direction goes in unnormalised because PhysicsWorld::raycast normalises it, and the length
// becomes the limit: from (0,0,0) to (0,0,4) only hits nearer than 4 count. Coinciding or NaN end
// points give false.
bool Physics::linecast(const Vec3& a, const Vec3& b, uint32_t layerMask, QueryTriggerInteraction triggers) {
  float len = glm::length(b - a);
  PhysicsWorld* w = physics();
  if (!(len > 0) || !w) return false;
  return w->raycast(a, b - a, len, layerMask, triggers, nullptr);
}

// `hit` is written only when the result is true, so on false it keeps whatever the caller had in
// it.
bool Physics::linecast(const Vec3& a, const Vec3& b, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
  float len = glm::length(b - a);
  PhysicsWorld* w = physics();
  if (!(len > 0) || !w) return false;
  return w->raycast(a, b - a, len, layerMask, triggers, &hit);
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (PhysicsWorld* w = physics()) w->overlapSphere(center, radius, layerMask, triggers, out);
  return out;
}

int Physics::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
  PhysicsWorld* w = physics();
  if (!w) {
    // Cleared so that a reused vector does not show the previous query's colliders.
    results.clear();
    return 0;
  }
  return w->overlapSphere(center, radius, layerMask, triggers, results);
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = physics();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}
void Physics::setGravity(const Vec3& g) {
  if (PhysicsWorld* w = physics()) w->setGravity(g);
}
bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = physics();
  // True without a world, matching the documented default.
  return !w || w->queriesHitTriggers;
}
void Physics::setQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* w = physics()) w->queriesHitTriggers = hit;
}
void Physics::syncTransforms() {
  // Passes true, whereas the ray and overlap queries sync with false before they look at the
  // scene.
  if (PhysicsWorld* w = physics()) w->sync(true);
}

// Only these four fields are registered; transform, rigidbody and normal are left out of the
// record.
BZ_RECORD(RaycastHit) {
  t.field("collider", &RaycastHit::collider);
  t.field("gameObject", &RaycastHit::gameObject);
  t.field("point", &RaycastHit::point);
  t.field("distance", &RaycastHit::distance);
}

}  // namespace bz
