#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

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
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

// The physics scene's life: registration of colliders and bodies, the sync of transform and
// field changes into Bullet, and the fixed step. Contacts and queries live beside it.
namespace bz {

namespace {

bool keyEqual(const Vec4& a, const Vec4& b) { return a == b; }

// Bullet works out the contact points of every overlapping pair with a moving side each step:
// doors, drawers, the lift, the enemies and the player's capsule against the walls and floors
// round them. Between two colliders of their own (no body, no trigger) nobody reads those
// points: nothing is pushed and no event is raised. Such a pair gets this stand-in instead of
// the real algorithm. It holds a manifold from the step the pair starts touching to the step it
// ends, as the real one does, so the order of the world's manifolds, which orders the solver's
// work on the bodies, stays exactly what it was; it computes nothing.
class NoContactsAlgorithm : public btCollisionAlgorithm {
 public:
  NoContactsAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObject* a, const btCollisionObject* b)
      : btCollisionAlgorithm(ci), manifold_(m_dispatcher->getNewManifold(a, b)) {}
  ~NoContactsAlgorithm() override { m_dispatcher->releaseManifold(manifold_); }
  void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, const btDispatcherInfo&,
                        btManifoldResult*) override {}
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override { out.push_back(manifold_); }

 private:
  btPersistentManifold* manifold_;
};

// A pair of things that do not move under the solver (triggers and bodies moved by hand against
// the house: the items' noise volumes on the shelves they lie on, the player's own volumes)
// gives the same contact points every step for as long as neither side moves. Its box and
// sphere tests keep nothing between calls, so once a pass leaves the manifold as it found it,
// the next pass with both sides where they were would too: those passes are skipped.
bool boxOrSphere(const btCollisionObject* o) {
  const int t = o->getCollisionShape()->getShapeType();
  return t == BOX_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE;
}

class StillPairAlgorithm : public btCollisionAlgorithm {
 public:
  StillPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithm* inner)
      : btCollisionAlgorithm(ci), inner_(inner) {}
  ~StillPairAlgorithm() override {
    inner_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(inner_);
  }
  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                        btManifoldResult* out) override {
    const int ra = a->getCollisionObject()->getUpdateRevisionInternal();
    const int rb = b->getCollisionObject()->getUpdateRevisionInternal();
    const bool still = ra == revA_ && rb == revB_;
    if (still && settled_) return;
    revA_ = ra;
    revB_ = rb;
    settled_ = false;
    manifolds_.resize(0);
    inner_->getAllContactManifolds(manifolds_);
    if (!still || manifolds_.size() != 1) {
      inner_->processCollision(a, b, info, out);
      return;
    }
    const btPersistentManifold* m = manifolds_[0];
    Snapshot before(*m);
    inner_->processCollision(a, b, info, out);
    settled_ = before == Snapshot(*m);
  }
  btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                 btManifoldResult* out) override {
    return inner_->calculateTimeOfImpact(a, b, info, out);
  }
  void getAllContactManifolds(btManifoldArray& out) override { inner_->getAllContactManifolds(out); }

 private:
  // What a pass reads and writes of a manifold's points (their age aside, which nothing reads).
  struct Snapshot {
    int n = 0;
    float v[MANIFOLD_CACHE_SIZE][16] = {};
    int ids[MANIFOLD_CACHE_SIZE][4] = {};
    explicit Snapshot(const btPersistentManifold& m) : n(m.getNumContacts()) {
      for (int i = 0; i < n; ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        const btVector3* vs[5] = {&p.m_localPointA, &p.m_localPointB, &p.m_positionWorldOnA, &p.m_positionWorldOnB,
                                  &p.m_normalWorldOnB};
        for (int k = 0; k < 5; ++k)
          for (int c = 0; c < 3; ++c) v[i][k * 3 + c] = (*vs[k])[c];
        v[i][15] = p.m_distance1;
        ids[i][0] = p.m_partId0;
        ids[i][1] = p.m_partId1;
        ids[i][2] = p.m_index0;
        ids[i][3] = p.m_index1;
      }
    }
    bool operator==(const Snapshot& o) const {
      return n == o.n && std::memcmp(v, o.v, sizeof v) == 0 && std::memcmp(ids, o.ids, sizeof ids) == 0;
    }
  };
  btCollisionAlgorithm* inner_;
  btManifoldArray manifolds_;
  int revA_ = -1, revB_ = -1;
  bool settled_ = false;
};

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  btCollisionAlgorithmConstructionInfo ci(&dispatcher, -1);
  if (!PhysicsWorld::contactsMatter(a, b)) {
    if (pair.m_algorithm || !dispatcher.needsCollision(a, b)) return;
    pair.m_algorithm = new (dispatcher.allocateCollisionAlgorithm(sizeof(NoContactsAlgorithm))) NoContactsAlgorithm(ci, a, b);
    return;
  }
  if (!pair.m_algorithm && boxOrSphere(a) && boxOrSphere(b) && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() &&
      dispatcher.needsCollision(a, b)) {
    // Bullet's own algorithm, made when it would make it (so is its manifold), inside the wrapper.
    const btCollisionObjectWrapper wa(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper wb(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
    if (btCollisionAlgorithm* inner = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS))
      pair.m_algorithm = new (dispatcher.allocateCollisionAlgorithm(sizeof(StillPairAlgorithm))) StillPairAlgorithm(ci, inner);
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(nearCallback);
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

PhysicsWorld::~PhysicsWorld() { clear(); }

BZ_SYSTEM(PhysicsWorld);

void PhysicsWorld::setGravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(toBt(g));
  for (Rigidbody* rb : bodies_.walk())
    if (rb->body_ && !rb->isKinematic && rb->useGravity) {
      rb->body_->setGravity(toBt(g));
      rb->body_->activate(true);
    }
}

bool PhysicsWorld::registered(const Collider* c) const { return c->slot() >= 0 || c->pending_; }

void PhysicsWorld::clear() {
  for (Collider* c : pendingColliders_) c->pending_ = false;
  for (Rigidbody* b : pendingBodies_) b->pending_ = false;
  pendingColliders_.clear();
  pendingBodies_.clear();
  for (Rigidbody* rb : bodies_.walk()) {
    if (rb->body_) { world_->removeRigidBody(rb->body_); delete rb->body_; rb->body_ = nullptr; }
    delete rb->compound_;
    rb->compound_ = nullptr;
    rb->colliders_.clear();
  }
  bodies_.clear();
  bodiesDirty_ = false;
  for (Collider* c : colliders_.walk()) {
    destroyStandalone(c);
    delete c->shape_;
    c->shape_ = nullptr;
    c->body_ = nullptr;
  }
  colliders_.clear();
  triggerPairs_.clear();
  collisionPairs_.clear();
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider* c) {
  if (c->pending_ || c->slot() >= 0) return;
  c->pending_ = true;
  pendingColliders_.push_back(c);
}

void PhysicsWorld::addBody(Rigidbody* b) {
  if (b->pending_ || b->live_.listed()) return;
  b->pending_ = true;
  pendingBodies_.push_back(b);
}

void PhysicsWorld::removeCollider(Collider* c) {
  if (c->pending_) {
    c->pending_ = false;
    pendingColliders_.erase(std::remove(pendingColliders_.begin(), pendingColliders_.end(), c), pendingColliders_.end());
    return;
  }
  if (c->slot() < 0) return;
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
  int slot = c->slot();
  purgePairs(slot, deliverExits ? &exits : nullptr);
  if (Rigidbody* rb = c->body_) {
    rb->colliders_.erase(std::remove(rb->colliders_.begin(), rb->colliders_.end(), c), rb->colliders_.end());
    c->body_ = nullptr;
    rb->rebuild(*world_);   // the compound must drop the shape before it is deleted
  }
  destroyStandalone(c);
  delete c->shape_;
  c->shape_ = nullptr;
  c->childIndex_ = -1;
  c->live_.leave();   // frees the slot for the next collider
  if (!exits.empty()) dispatch(exits);
}

void PhysicsWorld::removeBody(Rigidbody* b) {
  if (b->pending_) {
    b->pending_ = false;
    pendingBodies_.erase(std::remove(pendingBodies_.begin(), pendingBodies_.end(), b), pendingBodies_.end());
    return;
  }
  if (!b->live_.listed()) return;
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
  rb->live_.leave();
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
  rebuildDirtyBodies();
  if (transforms) {
    pollColliders();
    pollBodies();
  }
}

void PhysicsWorld::markStructureDirty(Rigidbody* rb) {
  rb->structureDirty_ = true;
  bodiesDirty_ = true;
}

// Every sync and every ray asks; most of the time no body has changed, and the walk is skipped.
void PhysicsWorld::rebuildDirtyBodies() {
  if (!bodiesDirty_) return;
  bodiesDirty_ = false;
  for (Rigidbody* rb : bodies_.walk())
    if (rb->structureDirty_) rb->rebuild(*world_);
}

void PhysicsWorld::insertBody(Rigidbody* rb) {
  bodies_.add(rb, rb->live_);
  markStructureDirty(rb);
  rehomeSubtree(rb);
}

void PhysicsWorld::rehomeSubtree(Rigidbody* rb) {
  for (Collider* c : rb->gameObject()->getComponentsInChildren<Collider>()) {
    if (c->slot() < 0 || c->body_ == rb) continue;
    if (c->attachedRigidbody() != rb) continue;
    detachCollider(c, true);
    addCollider(c);
  }
}

void PhysicsWorld::insertCollider(Collider* c) {
  colliders_.add(c, c->live_);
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
  if (rb && rb->live_.listed()) {
    if (c->kind() == Collider::Kind::Mesh) {
      logWarning("MeshCollider on " + c->gameObject()->path() + ": a triangle mesh cannot move with a Rigidbody; it stays static");
    } else {
      rb->colliders_.push_back(c);
      c->body_ = rb;
      markStructureDirty(rb);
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

void PhysicsWorld::pollColliders() {
  for (Collider* c : colliders_.walk()) {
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
        markStructureDirty(rb);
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
  rebuildDirtyBodies();
}

void PhysicsWorld::pollBodies() {
  for (Rigidbody* rb : bodies_.walk()) {
    if (rb->mass != rb->appliedMass_ || rb->isKinematic != rb->appliedKinematic_ ||
        rb->useGravity != rb->appliedGravity_ || rb->detectCollisions != rb->appliedDetect_ ||
        rb->collisionDetectionMode != rb->appliedMode_ || rb->drag != rb->appliedDrag_ ||
        rb->angularDrag != rb->appliedAngularDrag_) {
      rb->rebuild(*world_);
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
  if (c->slot() < 0 || !c->object_) return;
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
  for (Rigidbody* rb : bodies_.walk()) {
    btRigidBody* b = rb->body_;
    if (!b || rb->isKinematic || !b->isActive()) continue;
    const btTransform& t = b->getWorldTransform();
    Quat r = fromBt(t.getRotation());
    Vec3 p = fromBt(t.getOrigin()) - r * rb->comOffset_;
    rb->transform()->setPositionAndRotation(p, r);
    rb->poseVersion_ = rb->transform()->version();
  }
}

bool PhysicsWorld::contactsMatter(const btCollisionObject* a, const btCollisionObject* b) {
  // Two colliders of their own, neither a trigger: collectContacts drops what they touch.
  auto plain = [](const btCollisionObject* o) {
    return o->getUserIndex() == kUserCollider && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
           o->isStaticOrKinematicObject() && !static_cast<const Collider*>(o->getUserPointer())->body_;
  };
  if (!plain(a) || !plain(b)) return true;
  // Two triangle meshes get no manifold from Bullet: leave that pair to it as well.
  return a->getCollisionShape()->isConcave() && b->getCollisionShape()->isConcave();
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

}  // namespace bz
