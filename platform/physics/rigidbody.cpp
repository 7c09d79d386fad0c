#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/registry.h"
#include "platform/physics/physics_world.h"

namespace bz {

BZ_ENUM(CollisionDetectionMode, {{"Discrete", CollisionDetectionMode::Discrete},
                                 {"Continuous", CollisionDetectionMode::Continuous},
                                 {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                 {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});

BZ_COMPONENT(Rigidbody) {
  t.field("mass", &Rigidbody::mass);
  t.field("drag", &Rigidbody::drag);
  t.field("angularDrag", &Rigidbody::angularDrag);
  t.field("useGravity", &Rigidbody::useGravity);
  t.field("isKinematic", &Rigidbody::isKinematic);
  t.field("detectCollisions", &Rigidbody::detectCollisions);
  t.field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
}

Rigidbody::~Rigidbody() {
  if (auto* w = PhysicsWorld::alive()) w->removeBody(this);
}

void Rigidbody::OnEnable() {
  if (auto* w = PhysicsWorld::alive()) w->addBody(this);
}
void Rigidbody::OnDisable() {
  if (auto* w = PhysicsWorld::alive()) w->removeBody(this);
}

Vec3 Rigidbody::velocity() const {
  if (hasPendingVelocity_) return pendingVelocity_;
  if (!body_) return {0, 0, 0};
  const btVector3& v = body_->getLinearVelocity();
  return {v.x(), v.y(), v.z()};
}

void Rigidbody::setVelocity(const Vec3& v) {
  // Applied at the next step, after any flag change has rebuilt the body.
  pendingVelocity_ = v;
  hasPendingVelocity_ = true;
}

Vec3 Rigidbody::angularVelocity() const {
  if (!body_) return {0, 0, 0};
  const btVector3& w = body_->getAngularVelocity();
  return {w.x(), w.y(), w.z()};
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (!body_ || isKinematic) return;
  body_->setAngularVelocity(btVector3(w.x, w.y, w.z));
  body_->activate(true);
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  if (!body_ || isKinematic) return;
  btVector3 v(f.x, f.y, f.z);
  float m = body_->getInvMass() > 0 ? 1.0f / body_->getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(v); break;
    case ForceMode::Acceleration: body_->applyCentralForce(v * m); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + v); break;
  }
  body_->activate(true);
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
  if (!body_ || isKinematic) return;
  btVector3 v(t.x, t.y, t.z);
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) body_->applyTorqueImpulse(v);
  else body_->applyTorque(v);
  body_->activate(true);
}

bool Rigidbody::isSleeping() const { return body_ && !isKinematic && !body_->isActive(); }

void Rigidbody::wakeUp() {
  if (body_) body_->activate(true);
}

}  // namespace bz
