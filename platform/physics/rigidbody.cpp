/*
 * Keeps a Bullet rigid body in line with the component's fields and colliders. Enabling and
 * disabling register the component with the physics world, and rebuild then makes the compound
 * shape and the body and adds them to the simulation. A linear velocity write waits in a pending
 * value that a rebuild consumes, while forces, torques and angular velocity act on the current
 * body at once and are dropped if there is none or it is kinematic.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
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

namespace {
PhysicsWorld* physics() { return World::get().system<PhysicsWorld>(); }
}  // namespace

Rigidbody::~Rigidbody() {
  // The physics system is looked up anew and may be null, so it is tested before the removal.
  if (live_.listed() || pending_)
    if (PhysicsWorld* w = physics()) w->removeBody(this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = physics()) w->addBody(this);
}
void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = physics()) w->removeBody(this);
}

Vec3 Rigidbody::velocity() const {
  // A value just set reads back at once, even though the body has not received it yet.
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
  // Forces activation, since a sleeping body would not act on the new velocity.
  body_->activate(true);
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  if (!body_ || isKinematic) return;
  btVector3 v(f.x, f.y, f.z);
  // The mass is taken from the body and not from the field, because the body may have been built
  // with the substitute mass 1.
  float m = body_->getInvMass() > 0 ? 1.0f / body_->getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(v); break;
    // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a body of
    // mass 2 is applied as a force of 6.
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

// A missing or kinematic body counts as awake.
bool Rigidbody::isSleeping() const { return body_ && !isKinematic && !body_->isActive(); }

void Rigidbody::wakeUp() {
  if (body_) body_->activate(true);
}

// ---- building the simulated body -------------------------------------------------------------

// The body is rebuilt whole, as one compound of its colliders' shapes about their mean centre,
// whenever its colliders or its fields change; a dynamic body keeps its velocity across it.
void Rigidbody::rebuild(btDiscreteDynamicsWorld& world) {
  // Cleared first so that it is also down after the early return for a body without colliders.
  structureDirty_ = false;
  Vec3 keepVel{0, 0, 0}, keepAng{0, 0, 0};
  bool keep = false;
  if (body_) {
    // Velocity carries over only from dynamic to dynamic. appliedKinematic_ still describes the
    // old body here, so this must run before the applied values are overwritten.
    keep = !appliedKinematic_ && !isKinematic;
    keepVel = fromBt(body_->getLinearVelocity());
    keepAng = fromBt(body_->getAngularVelocity());
    // The body leaves the world before it is deleted, and goes before the compound it points to;
    // otherwise either would be left with a dangling pointer.
    world.removeRigidBody(body_);
    delete body_;
    body_ = nullptr;
  }
  // Deleting the compound does not delete its child shapes; those belong to the colliders and are
  // replaced one by one below.
  delete compound_;
  compound_ = nullptr;

  appliedMass_ = mass;
  appliedKinematic_ = isKinematic;
  appliedGravity_ = useGravity;
  appliedDetect_ = detectCollisions;
  appliedMode_ = collisionDetectionMode;
  appliedDrag_ = drag;
  appliedAngularDrag_ = angularDrag;

  if (colliders_.empty()) {
    if (!warnedEmpty_)
      logWarning("Rigidbody on " + gameObject()->path() + " has no collider; it is not simulated");
    warnedEmpty_ = true;
    return;
  }

  const Transform& bt = *transform();
  Vec3 P = bt.position();
  Quat R = bt.rotation();
  Quat Rinv = glm::inverse(R);
  Vec3 com{0, 0, 0};
  std::vector<std::pair<Vec3, Quat>> locals;
  locals.reserve(colliders_.size());
  for (Collider* c : colliders_) {
    Vec3 p = c->transform()->transformPoint(c->center);
    // Undoes the body's position and rotation but not its scale, so the offsets stay in world
    // units.
    locals.push_back({Rinv * (p - P), Rinv * c->transform()->rotation()});
    com += locals.back().first;
  }
  // For an unrotated body at x = 10 with colliders at 11 and 13, the local offsets are 1 and 3,
  // the mean is 2 and the children end up at -1 and +1.
  com /= float(locals.size());
  comOffset_ = com;

  compound_ = new btCompoundShape(true, int(colliders_.size()));
  float minExtent = 1e9f;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    delete c->shape_;
    c->appliedScale_ = absScale(*c->transform());
    c->shape_ = c->createShape(c->appliedScale_);
    c->shape_->setUserPointer(c);
    // Must match the order of the addChildShape calls, as Bullet numbers children in that order.
    c->childIndex_ = int(i);
    c->bodyLocalPos_ = locals[i].first;
    c->bodyLocalRot_ = locals[i].second;
    c->poseVersion_ = c->transform()->version();
    // Bullet takes the compound's origin as the centre of mass, so each child is placed relative
    // to the mean.
    btTransform local(toBt(locals[i].second), toBt(locals[i].first - com));
    compound_->addChildShape(local, c->shape_);
    btVector3 mn, mx;
    c->shape_->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = mx - mn;
    minExtent = std::min({minExtent, float(ext.x()), float(ext.y()), float(ext.z())});
  }

  float bodyMass = mass;
  // Written as a negation so that NaN is caught too. A mass of zero would make Bullet treat the
  // body as static.
  if (!isKinematic && !(bodyMass > 0)) {
    logWarning("Rigidbody on " + gameObject()->path() + " has mass " + std::to_string(bodyMass) + "; using 1");
    bodyMass = 1.0f;
  }
  btVector3 inertia(0, 0, 0);
  // Needs all children in place, because the inertia comes from the finished compound.
  if (!isKinematic) compound_->calculateLocalInertia(bodyMass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(isKinematic ? 0.0f : bodyMass, nullptr, compound_, inertia);
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  // Bullet keeps (1 - damping)^dt of the velocity over a step, so this form yields a decay of
  // exp(-drag * dt). A drag of 1 becomes a damping of about 0.63, and negative drag counts as 0.
  info.m_linearDamping = std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(1.0f - std::exp(-std::max(0.0f, angularDrag)), 0.0f, 1.0f);
  auto* body = new btRigidBody(info);
  body->setWorldTransform(bodyPose(*this, com));
  body->setInterpolationWorldTransform(body->getWorldTransform());
  body->setUserPointer(this);
  body->setUserIndex(kUserBody);
  if (isKinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body must not fall asleep, since its motion comes from outside the solver.
    body->setActivationState(DISABLE_DEACTIVATION);
  }
  // The three non-discrete modes are treated alike. A thinnest extent of 1 turns on the sweep for
  // moves beyond 0.5 per step, with a sphere of radius 0.4 that fits inside the shape.
  if (collisionDetectionMode != CollisionDetectionMode::Discrete && minExtent < 1e8f) {
    body->setCcdMotionThreshold(minExtent * 0.5f);
    body->setCcdSweptSphereRadius(minExtent * 0.4f);
  }
  body_ = body;
  // With group and mask 0 no collision filter matches, yet the body stays in the world and keeps
  // moving.
  int group = detectCollisions ? kGroupMover : 0;
  int mask = detectCollisions ? kMaskMover : 0;
  world.addRigidBody(body, group, mask);
  if (!isKinematic) {
    // Comes after addRigidBody, which gives the body the world's gravity while the flag is not
    // set.
    if (!useGravity) {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    if (keep) {
      body->setLinearVelocity(toBt(keepVel));
      body->setAngularVelocity(toBt(keepAng));
    }
  }
  // Runs after the kept velocity so that an explicit write wins. For a kinematic body the pending
  // value is discarded.
  if (hasPendingVelocity_ && !isKinematic) body->setLinearVelocity(toBt(pendingVelocity_));
  hasPendingVelocity_ = false;
  poseVersion_ = bt.version();
}
}  // namespace bz
