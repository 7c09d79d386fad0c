#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace bz {

namespace {

// Broadphase groups: static colliders never pair with each other, which keeps a house of
// hundreds of wall boxes out of the pair cache.
constexpr int kGroupStatic = 1;
constexpr int kGroupMover = 2;
constexpr int kMaskStatic = kGroupMover;
constexpr int kMaskMover = kGroupStatic | kGroupMover;

constexpr int kUserCollider = 1;
constexpr int kUserBody = 2;

constexpr float kTriggerTouch = 0.0f;
constexpr float kCollisionTouch = 0.002f;

btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

uint64_t pairKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}
int keyFirst(uint64_t k) { return int(k >> 32); }
int keySecond(uint64_t k) { return int(k & 0xffffffffu); }

Vec3 absScale(const Transform& t) {
  Vec3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// World pose of a collider's shape: the centre placed by the full transform, no scale.
btTransform shapePose(const Collider& c) {
  const Transform& t = *c.transform();
  return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
}

btTransform bodyPose(const Rigidbody& rb, const Vec3& com) {
  const Transform& t = *rb.transform();
  Quat r = t.rotation();
  return btTransform(toBt(r), toBt(t.position() + r * com));
}

bool keyEqual(const Vec4& a, const Vec4& b) { return a == b; }

// Whether a sphere touches a box, sphere or capsule shape placed at t (Bullet's data, so the
// answer matches what the simulation sees). False for other shapes.
bool sphereTouches(const btCollisionShape* shape, const btTransform& t, const btVector3& p, float r) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      btVector3 l = (p - t.getOrigin()) * t.getBasis();
      btVector3 q(std::clamp(float(l.x()), -float(h.x()), float(h.x())), std::clamp(float(l.y()), -float(h.y()), float(h.y())),
                  std::clamp(float(l.z()), -float(h.z()), float(h.z())));
      return (l - q).length2() <= r * r;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float rr = static_cast<const btSphereShape*>(shape)->getRadius() + r;
      return (p - t.getOrigin()).length2() <= rr * rr;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(shape);
      btVector3 l = (p - t.getOrigin()) * t.getBasis();
      int up = cap->getUpAxis();
      float hh = cap->getHalfHeight();
      l[up] -= std::clamp(float(l[up]), -hh, hh);
      float rr = cap->getRadius() + r;
      return l.length2() <= rr * rr;
    }
    default: return false;
  }
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

namespace {
bool gPhysicsGone = false;
}

PhysicsWorld& PhysicsWorld::get() {
  static PhysicsWorld w;
  return w;
}

PhysicsWorld* PhysicsWorld::alive() { return gPhysicsGone ? nullptr : &get(); }

PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(toBt(gravity_));
  // Static objects' bounds are refreshed by hand when they move.
  world_->setForceUpdateAllAabbs(false);
  querySphere_ = std::make_unique<btSphereShape>(1.0f);
  queryObject_ = std::make_unique<btCollisionObject>();
  queryObject_->setCollisionShape(querySphere_.get());
}

PhysicsWorld::~PhysicsWorld() {
  clear();
  gPhysicsGone = true;
}

void PhysicsWorld::setGravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(toBt(g));
  for (Rigidbody* rb : bodies_)
    if (rb->body_ && !rb->isKinematic && rb->useGravity) {
      rb->body_->setGravity(toBt(g));
      rb->body_->activate(true);
    }
}

int PhysicsWorld::colliderCount() const {
  int n = 0;
  for (Collider* c : slots_) n += c != nullptr;
  return n;
}

bool PhysicsWorld::registered(const Collider* c) const { return c->slot_ >= 0 || c->pending_; }

void PhysicsWorld::clear() {
  for (Collider* c : pendingColliders_) c->pending_ = false;
  for (Rigidbody* b : pendingBodies_) b->pending_ = false;
  pendingColliders_.clear();
  pendingBodies_.clear();
  for (Rigidbody* rb : bodies_) {
    if (rb->body_) { world_->removeRigidBody(rb->body_); delete rb->body_; rb->body_ = nullptr; }
    delete rb->compound_;
    rb->compound_ = nullptr;
    rb->colliders_.clear();
    rb->slot_ = -1;
  }
  bodies_.clear();
  for (Collider*& c : slots_) {
    if (!c) continue;
    destroyStandalone(c);
    delete c->shape_;
    c->shape_ = nullptr;
    c->body_ = nullptr;
    c->slot_ = -1;
    c = nullptr;
  }
  slots_.clear();
  freeSlots_.clear();
  triggerPairs_.clear();
  collisionPairs_.clear();
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider* c) {
  if (c->pending_ || c->slot_ >= 0) return;
  c->pending_ = true;
  pendingColliders_.push_back(c);
}

void PhysicsWorld::addBody(Rigidbody* b) {
  if (b->pending_ || b->slot_ >= 0) return;
  b->pending_ = true;
  pendingBodies_.push_back(b);
}

void PhysicsWorld::removeCollider(Collider* c) {
  if (c->pending_) {
    c->pending_ = false;
    pendingColliders_.erase(std::remove(pendingColliders_.begin(), pendingColliders_.end(), c), pendingColliders_.end());
    return;
  }
  if (c->slot_ < 0) return;
  detachCollider(c, true);
}

void PhysicsWorld::forgetCollider(Collider* c) {
  const Collider* keep = destroying_;
  destroying_ = c;
  removeCollider(c);
  destroying_ = keep;
}

void PhysicsWorld::detachCollider(Collider* c, bool deliverExits) {
  std::vector<Event> exits;
  int slot = c->slot_;
  purgePairs(slot, deliverExits ? &exits : nullptr);
  if (Rigidbody* rb = c->body_) {
    rb->colliders_.erase(std::remove(rb->colliders_.begin(), rb->colliders_.end(), c), rb->colliders_.end());
    c->body_ = nullptr;
    rebuildBody(rb);   // the compound must drop the shape before it is deleted
  }
  destroyStandalone(c);
  delete c->shape_;
  c->shape_ = nullptr;
  c->childIndex_ = -1;
  slots_[slot] = nullptr;
  freeSlots_.push_back(slot);
  c->slot_ = -1;
  if (!exits.empty()) dispatch(exits);
}

void PhysicsWorld::removeBody(Rigidbody* b) {
  if (b->pending_) {
    b->pending_ = false;
    pendingBodies_.erase(std::remove(pendingBodies_.begin(), pendingBodies_.end(), b), pendingBodies_.end());
    return;
  }
  if (b->slot_ < 0) return;
  destroyBody(b, true);
}

void PhysicsWorld::destroyBody(Rigidbody* rb, bool keepColliders) {
  if (rb->body_) {
    world_->removeRigidBody(rb->body_);
    delete rb->body_;
    rb->body_ = nullptr;
  }
  delete rb->compound_;
  rb->compound_ = nullptr;
  std::vector<Collider*> orphans;
  orphans.swap(rb->colliders_);
  for (Collider* c : orphans) {
    c->body_ = nullptr;
    delete c->shape_;
    c->shape_ = nullptr;
    c->childIndex_ = -1;
  }
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  rb->slot_ = -1;
  // Colliders that stay enabled become static again (or join a body further up).
  if (keepColliders)
    for (Collider* c : orphans) {
      detachCollider(c, true);
      if (c->isActiveAndEnabled()) addCollider(c);
    }
}

// ---- sync -----------------------------------------------------------------------------------

void PhysicsWorld::sync(bool transforms) {
  while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
    if (!pendingBodies_.empty()) {
      std::vector<Rigidbody*> bodies;
      bodies.swap(pendingBodies_);
      for (Rigidbody* b : bodies) {
        b->pending_ = false;
        if (b->isActiveAndEnabled()) insertBody(b);
      }
      continue;
    }
    std::vector<Collider*> cols;
    cols.swap(pendingColliders_);
    for (Collider* c : cols) {
      c->pending_ = false;
      if (c->isActiveAndEnabled()) insertCollider(c);
    }
  }
  for (Rigidbody* rb : bodies_)
    if (rb->structureDirty_) rebuildBody(rb);
  if (transforms) {
    pollColliders();
    pollBodies();
  }
}

void PhysicsWorld::insertBody(Rigidbody* rb) {
  rb->slot_ = int(bodies_.size());
  bodies_.push_back(rb);
  rb->structureDirty_ = true;
  rehomeSubtree(rb);
}

void PhysicsWorld::rehomeSubtree(Rigidbody* rb) {
  for (Collider* c : rb->gameObject()->getComponentsInChildren<Collider>()) {
    if (c->slot_ < 0 || c->body_ == rb) continue;
    if (c->attachedRigidbody() != rb) continue;
    detachCollider(c, true);
    addCollider(c);
  }
}

void PhysicsWorld::insertCollider(Collider* c) {
  int slot;
  if (!freeSlots_.empty()) { slot = freeSlots_.back(); freeSlots_.pop_back(); }
  else { slot = int(slots_.size()); slots_.push_back(nullptr); }
  slots_[slot] = c;
  c->slot_ = slot;
  c->controller_ = dynamic_cast<CharacterController*>(c) != nullptr;
  c->appliedKey_ = c->shapeKey();
  c->appliedCenter_ = c->center;
  c->appliedTrigger_ = c->isTrigger;
  c->appliedScale_ = absScale(*c->transform());
  c->poseVersion_ = c->transform()->version();

  std::string why;
  if (!c->sizeValid(why)) {
    if (!c->inert_)
      logWarning(c->typeName() + " on " + c->gameObject()->path() + ": " + why + "; it is left out of physics");
    c->inert_ = true;   // keeps its slot so a corrected size is noticed
    return;
  }
  c->inert_ = false;

  Rigidbody* rb = (c->isTrigger || c->controller_) ? nullptr : c->attachedRigidbody();
  if (rb && rb->slot_ >= 0) {
    if (c->kind() == Collider::Kind::Mesh) {
      logWarning("MeshCollider on " + c->gameObject()->path() + ": a triangle mesh cannot move with a Rigidbody; it stays static");
    } else {
      rb->colliders_.push_back(c);
      c->body_ = rb;
      rb->structureDirty_ = true;
      return;
    }
  }
  createStandalone(c);
}

void PhysicsWorld::createStandalone(Collider* c) {
  c->shape_ = c->createShape(c->appliedScale_);
  c->shape_->setUserPointer(c);
  auto* o = new btCollisionObject();
  o->setCollisionShape(c->shape_);
  o->setUserPointer(c);
  o->setUserIndex(kUserCollider);
  o->setWorldTransform(shapePose(*c));
  o->setFriction(0.6f);
  bool mover = c->mover_ || c->controller_ || c->attachedRigidbody() != nullptr ||
               c->gameObject()->getComponentInParent<CharacterController>() != nullptr;
  c->mover_ = mover;
  int flags = 0;
  if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= mover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  o->forceActivationState(mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c->object_ = o;
  world_->addCollisionObject(o, mover ? kGroupMover : kGroupStatic, mover ? kMaskMover : kMaskStatic);
}

void PhysicsWorld::destroyStandalone(Collider* c) {
  if (!c->object_) return;
  world_->removeCollisionObject(c->object_);
  delete c->object_;
  c->object_ = nullptr;
}

void PhysicsWorld::refilter(btCollisionObject* o, int group, int mask) {
  if (auto* body = btRigidBody::upcast(o)) {
    world_->removeRigidBody(body);
    world_->addRigidBody(body, group, mask);
  } else {
    world_->removeCollisionObject(o);
    world_->addCollisionObject(o, group, mask);
  }
}

void PhysicsWorld::promote(Collider* c) {
  c->mover_ = true;
  btCollisionObject* o = c->object_;
  int flags = o->getCollisionFlags();
  flags &= ~btCollisionObject::CF_STATIC_OBJECT;
  flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  o->setCollisionFlags(flags);
  o->forceActivationState(DISABLE_DEACTIVATION);
  refilter(o, kGroupMover, kMaskMover);
}

void PhysicsWorld::rebuildBody(Rigidbody* rb) {
  rb->structureDirty_ = false;
  Vec3 keepVel{0, 0, 0}, keepAng{0, 0, 0};
  bool keep = false;
  if (rb->body_) {
    keep = !rb->appliedKinematic_ && !rb->isKinematic;
    keepVel = fromBt(rb->body_->getLinearVelocity());
    keepAng = fromBt(rb->body_->getAngularVelocity());
    world_->removeRigidBody(rb->body_);
    delete rb->body_;
    rb->body_ = nullptr;
  }
  delete rb->compound_;
  rb->compound_ = nullptr;

  rb->appliedMass_ = rb->mass;
  rb->appliedKinematic_ = rb->isKinematic;
  rb->appliedGravity_ = rb->useGravity;
  rb->appliedDetect_ = rb->detectCollisions;
  rb->appliedMode_ = rb->collisionDetectionMode;
  rb->appliedDrag_ = rb->drag;
  rb->appliedAngularDrag_ = rb->angularDrag;

  if (rb->colliders_.empty()) {
    if (!rb->warnedEmpty_)
      logWarning("Rigidbody on " + rb->gameObject()->path() + " has no collider; it is not simulated");
    rb->warnedEmpty_ = true;
    return;
  }

  const Transform& bt = *rb->transform();
  Vec3 P = bt.position();
  Quat R = bt.rotation();
  Quat Rinv = glm::inverse(R);
  Vec3 com{0, 0, 0};
  std::vector<std::pair<Vec3, Quat>> locals;
  locals.reserve(rb->colliders_.size());
  for (Collider* c : rb->colliders_) {
    Vec3 p = c->transform()->transformPoint(c->center);
    locals.push_back({Rinv * (p - P), Rinv * c->transform()->rotation()});
    com += locals.back().first;
  }
  com /= float(locals.size());
  rb->comOffset_ = com;

  rb->compound_ = new btCompoundShape(true, int(rb->colliders_.size()));
  float minExtent = 1e9f;
  for (size_t i = 0; i < rb->colliders_.size(); ++i) {
    Collider* c = rb->colliders_[i];
    delete c->shape_;
    c->appliedScale_ = absScale(*c->transform());
    c->shape_ = c->createShape(c->appliedScale_);
    c->shape_->setUserPointer(c);
    c->childIndex_ = int(i);
    c->bodyLocalPos_ = locals[i].first;
    c->bodyLocalRot_ = locals[i].second;
    c->poseVersion_ = c->transform()->version();
    btTransform local(toBt(locals[i].second), toBt(locals[i].first - com));
    rb->compound_->addChildShape(local, c->shape_);
    btVector3 mn, mx;
    c->shape_->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = mx - mn;
    minExtent = std::min({minExtent, float(ext.x()), float(ext.y()), float(ext.z())});
  }

  float mass = rb->mass;
  if (!rb->isKinematic && !(mass > 0)) {
    logWarning("Rigidbody on " + rb->gameObject()->path() + " has mass " + std::to_string(mass) + "; using 1");
    mass = 1.0f;
  }
  btVector3 inertia(0, 0, 0);
  if (!rb->isKinematic) rb->compound_->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(rb->isKinematic ? 0.0f : mass, nullptr, rb->compound_, inertia);
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  info.m_linearDamping = std::clamp(1.0f - std::exp(-std::max(0.0f, rb->drag)), 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(1.0f - std::exp(-std::max(0.0f, rb->angularDrag)), 0.0f, 1.0f);
  auto* body = new btRigidBody(info);
  body->setWorldTransform(bodyPose(*rb, com));
  body->setInterpolationWorldTransform(body->getWorldTransform());
  body->setUserPointer(rb);
  body->setUserIndex(kUserBody);
  if (rb->isKinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
  }
  if (rb->collisionDetectionMode != CollisionDetectionMode::Discrete && minExtent < 1e8f) {
    body->setCcdMotionThreshold(minExtent * 0.5f);
    body->setCcdSweptSphereRadius(minExtent * 0.4f);
  }
  rb->body_ = body;
  int group = rb->detectCollisions ? kGroupMover : 0;
  int mask = rb->detectCollisions ? kMaskMover : 0;
  world_->addRigidBody(body, group, mask);
  if (!rb->isKinematic) {
    if (!rb->useGravity) {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    if (keep) {
      body->setLinearVelocity(toBt(keepVel));
      body->setAngularVelocity(toBt(keepAng));
    }
  }
  if (rb->hasPendingVelocity_ && !rb->isKinematic) body->setLinearVelocity(toBt(rb->pendingVelocity_));
  rb->hasPendingVelocity_ = false;
  rb->poseVersion_ = bt.version();
}

void PhysicsWorld::pollColliders() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Collider* c = slots_[i];
    if (!c) continue;
    if (!keyEqual(c->shapeKey(), c->appliedKey_) || c->center != c->appliedCenter_ || c->isTrigger != c->appliedTrigger_) {
      detachCollider(c, true);
      addCollider(c);
      continue;
    }
    if (c->inert_) continue;
    uint64_t v = c->transform()->version();
    if (v == c->poseVersion_) continue;
    c->poseVersion_ = v;
    if (Rigidbody* rb = c->body_) {
      // A child collider that moved within its body (an animated part) reshapes the body.
      if (c->transform() == rb->transform()) continue;
      const Transform& bt = *rb->transform();
      Quat rinv = glm::inverse(bt.rotation());
      Vec3 lp = rinv * (c->transform()->transformPoint(c->center) - bt.position());
      Quat lr = rinv * c->transform()->rotation();
      if (glm::length(lp - c->bodyLocalPos_) > 1e-4f || std::fabs(glm::dot(lr, c->bodyLocalRot_)) < 1.0f - 1e-6f ||
          absScale(*c->transform()) != c->appliedScale_)
        rb->structureDirty_ = true;
      continue;
    }
    Vec3 s = absScale(*c->transform());
    if (s != c->appliedScale_) {
      detachCollider(c, true);
      addCollider(c);
      continue;
    }
    btTransform pose = shapePose(*c);
    if (!std::isfinite(float(pose.getOrigin().x() + pose.getOrigin().y() + pose.getOrigin().z()))) {
      logWarning(c->typeName() + " on " + c->gameObject()->path() + ": position is not a number; left where it was");
      continue;
    }
    c->object_->setWorldTransform(pose);
    if (!c->mover_) promote(c);
    else world_->updateSingleAabb(c->object_);
  }
  // Colliders added during the poll wait for the next sync; add them now.
  if (!pendingColliders_.empty()) sync(false);
  for (Rigidbody* rb : bodies_)
    if (rb->structureDirty_) rebuildBody(rb);
}

void PhysicsWorld::pollBodies() {
  for (Rigidbody* rb : bodies_) {
    if (rb->mass != rb->appliedMass_ || rb->isKinematic != rb->appliedKinematic_ ||
        rb->useGravity != rb->appliedGravity_ || rb->detectCollisions != rb->appliedDetect_ ||
        rb->collisionDetectionMode != rb->appliedMode_ || rb->drag != rb->appliedDrag_ ||
        rb->angularDrag != rb->appliedAngularDrag_) {
      rebuildBody(rb);
      continue;
    }
    if (!rb->body_) continue;
    uint64_t v = rb->transform()->version();
    if (v != rb->poseVersion_) {
      rb->poseVersion_ = v;
      btTransform t = bodyPose(*rb, rb->comOffset_);
      if (!std::isfinite(float(t.getOrigin().x() + t.getOrigin().y() + t.getOrigin().z()))) {
        logWarning("Rigidbody on " + rb->gameObject()->path() + ": position is not a number; left where it was");
        continue;
      }
      rb->body_->setWorldTransform(t);
      if (!rb->isKinematic) {
        rb->body_->setInterpolationWorldTransform(t);
        rb->body_->activate(true);
      }
      world_->updateSingleAabb(rb->body_);
    }
    if (rb->hasPendingVelocity_) {
      if (!rb->isKinematic) {
        rb->body_->setLinearVelocity(toBt(rb->pendingVelocity_));
        rb->body_->activate(true);
      }
      rb->hasPendingVelocity_ = false;
    }
  }
}

void PhysicsWorld::updatePose(Collider* c) {
  if (c->slot_ < 0 || !c->object_) return;
  c->object_->setWorldTransform(shapePose(*c));
  world_->updateSingleAabb(c->object_);
  c->poseVersion_ = c->transform()->version();
}

// ---- step -----------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  sync(true);
  auto t1 = Clock::now();
  if (dt > 0) world_->stepSimulation(dt, 0);
  auto t2 = Clock::now();
  writeBack();
  collectContacts();
  lastSimSeconds_ = std::chrono::duration<double>(t2 - t1).count();
  lastStepSeconds_ = std::chrono::duration<double>(Clock::now() - t0).count();
  dispatch(events_);
}

void PhysicsWorld::writeBack() {
  for (Rigidbody* rb : bodies_) {
    btRigidBody* b = rb->body_;
    if (!b || rb->isKinematic || !b->isActive()) continue;
    const btTransform& t = b->getWorldTransform();
    Quat r = fromBt(t.getRotation());
    Vec3 p = fromBt(t.getOrigin()) - r * rb->comOffset_;
    rb->transform()->setPositionAndRotation(p, r);
    rb->poseVersion_ = rb->transform()->version();
  }
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int child) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == kUserCollider) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() == kUserBody) {
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    if (child >= 0 && child < int(rb->colliders_.size())) return rb->colliders_[child];
    if (rb->colliders_.size() == 1) return rb->colliders_[0];
  }
  return nullptr;
}

void PhysicsWorld::collectContacts() {
  contacts_.clear();
  triggerScratch_.clear();
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = colliderOf(o0, pt.m_index0);
      Collider* c1 = colliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || c0->slot_ < 0 || c1->slot_ < 0) continue;
      bool trigger = c0->isTrigger || c1->isTrigger;
      if (pt.getDistance() > (trigger ? kTriggerTouch : kCollisionTouch)) continue;
      uint64_t key = pairKey(c0->slot_, c1->slot_);
      if (trigger) {
        triggerScratch_.push_back({key, false});
      } else {
        if (c0->controller_ || c1->controller_ || (!c0->body_ && !c1->body_)) continue;
        // Order the pair as (lower slot, higher slot) with the normal on the higher one.
        Vec3 nB = fromBt(pt.m_normalWorldOnB);
        Vec3 v0 = c0->body_ ? fromBt(c0->body_->body_->getLinearVelocity()) : Vec3(0);
        Vec3 v1 = c1->body_ ? fromBt(c1->body_->body_->getLinearVelocity()) : Vec3(0);
        if (c0->slot_ > c1->slot_) { nB = -nB; std::swap(v0, v1); }
        contacts_.push_back({key, fromBt(pt.getPositionWorldOnB()), nB, v0 - v1});
      }
      if (trigger) break;   // one point says enough for a trigger
    }
  }
  events_.clear();

  // Triggers: enter, stay, exit by comparing with the last step.
  std::sort(triggerScratch_.begin(), triggerScratch_.end());
  triggerScratch_.erase(std::unique(triggerScratch_.begin(), triggerScratch_.end(),
                                    [](const PairState& a, const PairState& b) { return a.key == b.key; }),
                        triggerScratch_.end());
  auto makeEvent = [&](EventKind k, uint64_t key) {
    Event e{};
    e.kind = k;
    e.sa = keyFirst(key);
    e.sb = keySecond(key);
    e.a = slots_[e.sa];
    e.b = slots_[e.sb];
    return e;
  };
  size_t i = 0, j = 0;
  // Exits first, so that leaving one volume and entering the next read in that order.
  while (i < triggerPairs_.size() || j < triggerScratch_.size()) {
    if (j == triggerScratch_.size() || (i < triggerPairs_.size() && triggerPairs_[i].key < triggerScratch_[j].key)) {
      if (triggerPairs_[i].entered) events_.push_back(makeEvent(EventKind::TriggerExit, triggerPairs_[i].key));
      ++i;
    } else if (i == triggerPairs_.size() || triggerScratch_[j].key < triggerPairs_[i].key) {
      ++j;
    } else {
      triggerScratch_[j].entered = triggerPairs_[i].entered;
      ++i, ++j;
    }
  }
  for (const PairState& p : triggerScratch_)
    if (!p.entered) events_.push_back(makeEvent(EventKind::TriggerEnter, p.key));
  for (const PairState& p : triggerScratch_)
    if (p.entered) events_.push_back(makeEvent(EventKind::TriggerStay, p.key));
  triggerPairs_.swap(triggerScratch_);

  // Collisions: enter only.
  std::sort(contacts_.begin(), contacts_.end());
  collisionScratch_.clear();
  for (size_t k = 0; k < contacts_.size(); ++k) {
    const Contact& c = contacts_[k];
    if (k > 0 && contacts_[k - 1].key == c.key) continue;
    collisionScratch_.push_back(c.key);
    if (!std::binary_search(collisionPairs_.begin(), collisionPairs_.end(), c.key)) {
      Event e = makeEvent(EventKind::CollisionEnter, c.key);
      e.point = c.point;
      e.normalOnB = c.normalOnB;
      e.relVel = c.relVel;
      events_.push_back(e);
    }
  }
  collisionPairs_.swap(collisionScratch_);
}

void PhysicsWorld::purgePairs(int slot, std::vector<Event>* exits) {
  size_t w = 0;
  for (size_t r = 0; r < triggerPairs_.size(); ++r) {
    const PairState& p = triggerPairs_[r];
    int a = keyFirst(p.key), b = keySecond(p.key);
    if (a != slot && b != slot) { triggerPairs_[w++] = p; continue; }
    if (exits && p.entered) {
      Event e{};
      e.kind = EventKind::TriggerExit;
      // `a` is the collider going away; `b` the one that stays.
      int other = a == slot ? b : a;
      e.a = slots_[slot];
      e.sa = -1;
      e.b = slots_[other];
      e.sb = other;
      exits->push_back(e);
    }
  }
  triggerPairs_.resize(w);
  collisionPairs_.erase(std::remove_if(collisionPairs_.begin(), collisionPairs_.end(),
                                       [slot](uint64_t k) { return keyFirst(k) == slot || keySecond(k) == slot; }),
                        collisionPairs_.end());
}

void PhysicsWorld::setEntered(uint64_t key) {
  auto it = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), PairState{key, false});
  if (it != triggerPairs_.end() && it->key == key) it->entered = true;
}

void PhysicsWorld::dispatch(std::vector<Event>& events) {
  // Callbacks may add, remove or hide colliders; a removed one is skipped from then on.
  std::vector<Event> local;
  local.swap(events);
  for (const Event& e : local) {
    bool removal = e.sa < 0;
    auto aValid = [&] { return removal ? true : (e.sa < int(slots_.size()) && slots_[e.sa] == e.a); };
    auto bValid = [&] { return e.sb < int(slots_.size()) && slots_[e.sb] == e.b; };
    if (!bValid() || !aValid()) continue;
    if (e.kind == EventKind::TriggerEnter) setEntered(pairKey(e.sa, e.sb));
    // The collider going away hears its exits too (even when its object is being hidden),
    // so that neither side ever sees two enters in a row; only a destructor skips it.
    if (!removal || e.a != destroying_) deliver(e.a, e.b, e.kind, e, true);
    if (bValid() && aValid()) deliver(e.b, e.a, e.kind, e, false);
  }
  // Keep the buffer's capacity for the next step.
  if (events.empty()) { local.clear(); events.swap(local); }
}

void PhysicsWorld::deliver(Collider* self, Collider* other, EventKind kind, const Event& e, bool selfIsA) {
  GameObject* targets[2] = {self->gameObject(), nullptr};
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  Collision col;
  if (kind == EventKind::CollisionEnter) {
    col.collider = other;
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.point = e.point;
    col.normal = selfIsA ? e.normalOnB : -e.normalOnB;
    col.relativeVelocity = selfIsA ? e.relVel : -e.relVel;
  }
  for (GameObject* obj : targets) {
    if (!obj || (!obj->activeInHierarchy() && kind != EventKind::TriggerExit)) continue;
    const auto& comps = obj->components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      switch (kind) {
        case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
        case EventKind::TriggerStay: c->OnTriggerStay(other); break;
        case EventKind::TriggerExit: c->OnTriggerExit(other); break;
        case EventKind::CollisionEnter: c->OnCollisionEnter(col); break;
      }
      if (other->slot_ < 0 && kind != EventKind::TriggerExit) return;
    }
  }
}

// ---- queries --------------------------------------------------------------------------------

bool PhysicsWorld::colliderPasses(const Collider* c, uint32_t mask, bool triggers) const {
  if (!c || c->slot_ < 0 || c->inert_) return false;
  if (c->isTrigger && !triggers) return false;
  if (c->body_ && !c->body_->detectCollisions) return false;
  int layer = c->gameObject()->layer;
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

bool PhysicsWorld::objectPasses(const btCollisionObject* o, uint32_t mask, bool triggers) const {
  if (o->getUserIndex() == kUserCollider) return colliderPasses(static_cast<const Collider*>(o->getUserPointer()), mask, triggers);
  if (o->getUserIndex() == kUserBody) {
    auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
    if (!rb->detectCollisions) return false;
    for (Collider* c : rb->colliders_)
      if (colliderPasses(c, mask, triggers)) return true;
  }
  return false;
}

void PhysicsWorld::worldBounds(Vec3& center, float& radius) const {
  btVector3 mn, mx;
  broadphase_->getBroadphaseAabb(mn, mx);
  center = fromBt((mn + mx) * 0.5f);
  radius = float((mx - mn).length() * 0.5f);
  if (!std::isfinite(radius)) radius = 1e4f;
}

namespace {

struct AabbCollect : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>* out;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

struct ContactCollect : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld* w;
  const btCollisionObject* self;
  uint32_t mask;
  bool triggers;
  bool solidOnly = false;
  const Collider* ignore = nullptr;
  std::vector<Collider*>* out = nullptr;
  // Penetration mode: deepest push.
  float deepest = 0;
  btVector3 push{0, 0, 0};
  bool any = false;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self) return false;
    if (ignore && w->colliderOf(o, -1) == ignore) return false;
    return w->objectPasses(o, mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* ow = selfIs0 ? w1 : w0;
    int idx = selfIs0 ? i1 : i0;
    Collider* c = static_cast<Collider*>(ow->getCollisionShape()->getUserPointer());
    if (!c) c = w->colliderOf(ow->getCollisionObject(), idx);
    if (!w->colliderPasses(c, mask, triggers) || c == ignore) return 0;
    if (solidOnly && c->isTrigger) return 0;
    float d = cp.getDistance();
    if (d > 0) return 0;
    any = true;
    if (out) out->push_back(c);
    if (-d > deepest) {
      deepest = -d;
      push = (selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
    }
    return 0;
  }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  const PhysicsWorld* w;
  const Collider* self;
  btVector3 move;
  Collider* best = nullptr;
  SweepCallback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (self && w->colliderOf(o, -1) == self) return false;
    return w->objectPasses(o, kAllLayers, false);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = w->colliderOf(r.m_hitCollisionObject, child);
    if (!w->colliderPasses(c, kAllLayers, false) || c == self) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we move away from do not stop us (touching contacts left by the last move).
    if (n.dot(move) > 0) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_hitCollisionObject = r.m_hitCollisionObject;
    m_hitNormalWorld = n;
    m_hitPointWorld = r.m_hitPointLocal;
    best = c;
    return r.m_hitFraction;
  }
};

}  // namespace

namespace {

// Ray against one convex primitive in world space; tHit is the entry distance along the
// unit direction. A ray that starts inside does not hit (tHit would be negative).
bool rayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& dir, float maxT,
            float& tHit, btVector3& normal) {
  const btMatrix3x3& b = t.getBasis();
  btVector3 o = (from - t.getOrigin()) * b;   // transpose multiply: into the box frame
  btVector3 d = dir * b;
  float t0 = -1e30f, t1 = 1e30f;
  int axis = -1;
  float sign = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float a = (-half[i] - o[i]) * inv, c = (half[i] - o[i]) * inv;
    float s = -1;
    if (a > c) { std::swap(a, c); s = 1; }
    if (a > t0) { t0 = a; axis = i; sign = s; }
    t1 = std::min(t1, c);
    if (t0 > t1) return false;
  }
  if (axis < 0 || t0 < 0 || t0 > maxT) return false;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  normal = b * n;
  tHit = t0;
  return true;
}

bool raySphere(const btVector3& c, float r, const btVector3& from, const btVector3& dir, float maxT, float& tHit,
               btVector3& normal) {
  btVector3 m = from - c;
  float bq = m.dot(dir), cq = m.dot(m) - r * r;
  if (cq < 0) return false;              // inside
  if (bq > 0) return false;              // outside and pointing away
  float disc = bq * bq - cq;
  if (disc < 0) return false;
  float th = -bq - std::sqrt(disc);
  if (th < 0 || th > maxT) return false;
  tHit = th;
  normal = (from + dir * th - c) / r;
  return true;
}

bool rayCapsule(const btTransform& t, int upAxis, float r, float halfHeight, const btVector3& from,
                const btVector3& dir, float maxT, float& tHit, btVector3& normal) {
  const btMatrix3x3& b = t.getBasis();
  btVector3 o = (from - t.getOrigin()) * b;
  btVector3 d = dir * b;
  // Inside: no hit.
  btVector3 q = o;
  q[upAxis] -= std::clamp(float(o[upAxis]), -halfHeight, halfHeight);
  if (q.length2() < r * r) return false;
  float best = 1e30f;
  btVector3 bestN;
  // Side: infinite cylinder around the axis, limited to the straight part.
  int a1 = (upAxis + 1) % 3, a2 = (upAxis + 2) % 3;
  float A = d[a1] * d[a1] + d[a2] * d[a2];
  if (A > 1e-12f) {
    float B = o[a1] * d[a1] + o[a2] * d[a2];
    float C = o[a1] * o[a1] + o[a2] * o[a2] - r * r;
    float disc = B * B - A * C;
    if (disc >= 0) {
      float th = (-B - std::sqrt(disc)) / A;
      float h = o[upAxis] + d[upAxis] * th;
      if (th >= 0 && std::fabs(h) <= halfHeight) {
        best = th;
        bestN = o + d * th;
        bestN[upAxis] = 0;
      }
    }
  }
  for (float end : {-halfHeight, halfHeight}) {
    btVector3 c(0, 0, 0);
    c[upAxis] = end;
    float th;
    btVector3 n;
    if (raySphere(c, r, o, d, 1e30f, th, n) && th < best) {
      best = th;
      bestN = n;
    }
  }
  if (best > maxT) return false;
  tHit = best;
  normal = b * bestN.normalized();
  return true;
}

struct ClosestOneShape : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 1, 0};
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

// Candidates come from the broadphase tree; boxes, spheres and capsules are tested here
// directly (Bullet's generic convex cast costs far more), triangle meshes by Bullet.
struct PhysicsWorld::RayWalk : btBroadphaseRayCallback {
  const PhysicsWorld* w;
  uint32_t mask;
  bool triggers;
  btVector3 from, dir;
  float maxT;
  float best;
  Collider* hit = nullptr;
  btVector3 normal{0, 1, 0};

  RayWalk(const btVector3& f, const btVector3& d, float len) : from(f), dir(d), maxT(len), best(len) {
    m_rayDirectionInverse[0] = d[0] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[0];
    m_rayDirectionInverse[1] = d[1] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[1];
    m_rayDirectionInverse[2] = d[2] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[2];
    m_signs[0] = m_rayDirectionInverse[0] < 0;
    m_signs[1] = m_rayDirectionInverse[1] < 0;
    m_signs[2] = m_rayDirectionInverse[2] < 0;
    m_lambda_max = len;
  }
  void test(Collider* c, const btCollisionObject* o, const btCollisionShape* shape, const btTransform& t) {
    if (!w->colliderPasses(c, mask, triggers)) return;
    float th = 0;
    btVector3 n;
    bool got = false;
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        got = rayBox(t, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from, dir, best, th, n);
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        got = raySphere(t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), from, dir, best, th, n);
        break;
      case CAPSULE_SHAPE_PROXYTYPE: {
        auto* cap = static_cast<const btCapsuleShape*>(shape);
        got = rayCapsule(t, cap->getUpAxis(), cap->getRadius(), cap->getHalfHeight(), from, dir, best, th, n);
        break;
      }
      default: {
        ClosestOneShape cb;
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + dir * best);
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), shape, t, cb);
        if (cb.hasHit() && !c->containsPoint(fromBt(from))) {
          got = true;
          th = cb.m_closestHitFraction * best;
          n = cb.normal;
        }
      }
    }
    if (got && th < best) {
      best = th;
      hit = c;
      normal = n;
    }
  }
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kUserCollider) {
      test(static_cast<Collider*>(o->getUserPointer()), o, o->getCollisionShape(), o->getWorldTransform());
    } else if (o->getUserIndex() == kUserBody) {
      auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
      if (!rb->detectCollisions || !rb->compound_) return true;
      for (size_t i = 0; i < rb->colliders_.size(); ++i)
        test(rb->colliders_[i], o, rb->compound_->getChildShape(int(i)),
             o->getWorldTransform() * rb->compound_->getChildTransform(int(i)));
    }
    return true;
  }
};

bool PhysicsWorld::raycast(const Vec3& from, const Vec3& dir, float maxDistance, uint32_t mask,
                           QueryTriggerInteraction q, RaycastHit* hit) {
  sync(false);
  float len = glm::length(dir);
  if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(from.x + from.y + from.z)) return false;
  Vec3 d = dir / len;
  float dist = maxDistance;
  if (!std::isfinite(dist) || dist > 1e5f) {
    Vec3 c;
    float r;
    worldBounds(c, r);
    dist = std::min(maxDistance, glm::length(from - c) + r + 1.0f);
  }
  bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  btVector3 a = toBt(from), bd = toBt(d);
  // Most rays end within a room: a short walk first keeps the candidate list small.
  RayWalk walk(a, bd, std::min(dist, 8.0f));
  walk.w = this;
  walk.mask = mask;
  walk.triggers = triggers;
  broadphase_->rayTest(a, a + bd * walk.maxT, walk);
  if (!walk.hit && dist > walk.maxT) {
    RayWalk far(a, bd, dist);
    far.w = this;
    far.mask = mask;
    far.triggers = triggers;
    broadphase_->rayTest(a, a + bd * dist, far);
    walk.hit = far.hit;
    walk.best = far.best;
    walk.normal = far.normal;
  }
  if (!walk.hit) return false;
  if (hit) {
    hit->collider = walk.hit;
    hit->gameObject = walk.hit->gameObject();
    hit->transform = walk.hit->transform();
    hit->rigidbody = walk.hit->attachedRigidbody();
    hit->distance = walk.best;
    hit->point = from + d * walk.best;
    Vec3 n = fromBt(walk.normal);
    float nl = glm::length(n);
    hit->normal = nl > 1e-6f ? n / nl : -d;
  }
  return true;
}

int PhysicsWorld::overlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
                                std::vector<Collider*>& out) {
  sync(false);
  out.clear();
  if (!(radius >= 0) || !std::isfinite(center.x + center.y + center.z)) return 0;
  bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  static thread_local std::vector<const btCollisionObject*> candidates;
  candidates.clear();
  AabbCollect collect;
  collect.out = &candidates;
  btVector3 r(radius, radius, radius);
  broadphase_->aabbTest(toBt(center) - r, toBt(center) + r, collect);
  const btVector3 p = toBt(center);
  auto consider = [&](Collider* c, const btCollisionObject* o, const btCollisionShape* shape, const btTransform& t) {
    if (!colliderPasses(c, mask, triggers)) return;
    if (sphereTouches(shape, t, p, radius)) { out.push_back(c); return; }
    if (shape->isConvex()) return;
    // Triangle meshes: Bullet's own pair test.
    querySphere_->setUnscaledRadius(std::max(radius, 1e-4f));
    queryObject_->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
    ContactCollect cc;
    cc.w = this;
    cc.self = queryObject_.get();
    cc.mask = mask;
    cc.triggers = triggers;
    world_->contactPairTest(queryObject_.get(), const_cast<btCollisionObject*>(o), cc);
    if (cc.any) out.push_back(c);
  };
  for (const btCollisionObject* o : candidates) {
    if (o->getUserIndex() == kUserCollider) {
      consider(static_cast<Collider*>(o->getUserPointer()), o, o->getCollisionShape(), o->getWorldTransform());
    } else if (o->getUserIndex() == kUserBody) {
      auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
      if (!rb->detectCollisions || !rb->compound_) continue;
      for (size_t i = 0; i < rb->colliders_.size(); ++i)
        consider(rb->colliders_[i], o, rb->compound_->getChildShape(int(i)),
                 o->getWorldTransform() * rb->compound_->getChildTransform(int(i)));
    }
  }
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->slot_ < b->slot_; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return int(out.size());
}

namespace {
struct CapsuleCache {
  float radius = -1, height = -1;
  std::unique_ptr<btCapsuleShape> shape;
  btCapsuleShape* get(float r, float h) {
    if (!shape || r != radius || h != height) {
      radius = r;
      height = h;
      shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
    }
    return shape.get();
  }
};
CapsuleCache& sweepCapsuleShape() {
  static CapsuleCache c;
  return c;
}
}  // namespace

bool PhysicsWorld::sweepCapsule(const Collider* self, float radius, float height, const Vec3& a, const Vec3& b,
                                SweepHit& hit) {
  btCapsuleShape* shape = sweepCapsuleShape().get(radius, height);
  btVector3 from = toBt(a), to = toBt(b);
  if ((to - from).length2() < 1e-12f) return false;
  SweepCallback cb(from, to);
  cb.w = this;
  cb.self = self;
  cb.move = to - from;
  btTransform ta(btQuaternion::getIdentity(), from), tb(btQuaternion::getIdentity(), to);
  world_->convexSweepTest(shape, ta, tb, cb, 0.0f);
  if (!cb.best) return false;
  hit.fraction = cb.m_closestHitFraction;
  hit.collider = cb.best;
  hit.point = fromBt(cb.m_hitPointWorld);
  Vec3 n = fromBt(cb.m_hitNormalWorld);
  float nl = glm::length(n);
  hit.normal = nl > 1e-6f ? n / nl : Vec3(0, 1, 0);
  return true;
}

Vec3 PhysicsWorld::capsulePenetration(const Collider* self, float radius, float height, const Vec3& c) {
  btCapsuleShape* shape = sweepCapsuleShape().get(radius, height);
  btCollisionObject probe;
  probe.setCollisionShape(shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(c)));
  ContactCollect cc;
  cc.w = this;
  cc.self = &probe;
  cc.mask = kAllLayers;
  cc.triggers = false;
  cc.solidOnly = true;
  cc.ignore = self;
  world_->contactTest(&probe, cc);
  return fromBt(cc.push);
}

}  // namespace bz
