#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bz {

Rigidbody* Collider::attachedRigidbody() const { return gameObject() ? gameObject()->getComponentInParent<Rigidbody>() : nullptr; }

Mat4 Collider::shapeToWorld() const {
  const Transform& t = *transform();
  Mat4 m = glm::translate(Mat4(1.0f), t.transformPoint(center));
  return m * glm::mat4_cast(t.rotation());
}

Collider::~Collider() {
  if (auto* w = PhysicsWorld::alive()) w->forgetCollider(this);
}

void Collider::OnEnable() {
  if (auto* w = PhysicsWorld::alive()) w->addCollider(this);
}
void Collider::OnDisable() {
  if (auto* w = PhysicsWorld::alive()) w->removeCollider(this);
}

}  // namespace bz
