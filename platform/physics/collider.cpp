#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bz {

// Asked for every contact delivered; the answer changes only with the tree or its components.
Rigidbody* Collider::attachedRigidbody() const {
  const uint64_t now = World::get().structureVersion();
  if (bodyFoundAt_ != now) {
    bodyFound_ = gameObject() ? gameObject()->getComponentInParent<Rigidbody>() : nullptr;
    bodyFoundAt_ = now;
  }
  return bodyFound_;
}

Mat4 Collider::shapeToWorld() const {
  const Transform& t = *transform();
  Mat4 m = glm::translate(Mat4(1.0f), t.transformPoint(center));
  return m * glm::mat4_cast(t.rotation());
}

namespace {
PhysicsWorld* physics() { return World::get().system<PhysicsWorld>(); }
}  // namespace

// Listed or waiting means the physics world is still there (it lets every collider go when
// it shuts down).
Collider::~Collider() {
  if (live_.listed() || pending_)
    if (PhysicsWorld* w = physics()) w->forgetCollider(this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = physics()) w->addCollider(this);
}
void Collider::OnDisable() {
  if (PhysicsWorld* w = physics()) w->removeCollider(this);
}

}  // namespace bz
