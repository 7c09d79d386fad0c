/*
 * Answers ray, sphere overlap and capsule sweep or penetration queries against the Bullet scene.
 * Rays and overlaps first sync, then gather candidates from the broadphase and test each
 * collider's shape, using direct maths for boxes, spheres and capsules and Bullet for the rest.
 * The capsule queries go through Bullet's own sweep and contact tests, with callbacks that filter
 * and pick the result. All paths share colliderPasses as the final say on a collider, since a
 * body's object can hold several colliders with different layers and trigger flags.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/ray_primitives.h"
#include "platform/physics/rigidbody.h"

// Ray, overlap and sweep queries: what passes a layer mask, the broadphase walks and the
// narrow-phase callbacks.
namespace bz {

namespace {

// Whether a sphere touches a box, sphere or capsule shape placed at t (Bullet's data, so the
// answer matches what the simulation sees). False for other shapes.
bool sphereTouches(const btCollisionShape* shape, const btTransform& t, const btVector3& p, float r) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      // In Bullet, vector times matrix multiplies by the transpose, which for a rotation is the
      // inverse, so this brings the point into the box's own frame. Clamping it to the half
      // extents then gives the nearest point of the box: with half extents of 1, a point at
      // (3,0,0) clamps to (1,0,0), and a radius of 2 just touches.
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
      // Removes the part of the offset covered by the capsule's inner segment, leaving the vector
      // to its nearest point. With a half height of 1, 3 along the axis leaves 2 and 0.5 leaves 0.
      // The half height excludes the round caps, which the radius accounts for.
      l[up] -= std::clamp(float(l[up]), -hh, hh);
      float rr = cap->getRadius() + r;
      return l.length2() <= rr * rr;
    }
    default: return false;
  }
}

}  // namespace

// Decides for one collider. It has to be in the world's table and not refused, and a body with
// detectCollisions off hides all the colliders it holds.
bool PhysicsWorld::colliderPasses(const Collider* c, uint32_t mask, bool triggers) const {
  if (!c || !c->live_.listed() || c->inert_) return false;
  if (c->isTrigger && !triggers) return false;
  if (c->body_ && !c->body_->detectCollisions) return false;
  int layer = c->gameObject()->layer;
  // The range test comes before the shift because shifting a 32-bit value by a negative amount or
  // by 32 or more is undefined. Layer 3 passes when bit value 8 is set in the mask.
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// A coarse filter for a whole Bullet object: a body passes as soon as one of its colliders does.
// Callers must still run colliderPasses on the collider actually hit. Objects with neither user
// tag fail.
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

// Gives the sphere around the broadphase's bounding box: corners (0,0,0) and (6,8,0) give centre
// (3,4,0) and radius 5. A radius that is not finite is replaced, so that ray lengths derived from
// it stay usable.
void PhysicsWorld::worldBounds(Vec3& center, float& radius) const {
  btVector3 mn, mx;
  broadphase_->getBroadphaseAabb(mn, mx);
  center = fromBt((mn + mx) * 0.5f);
  radius = float((mx - mn).length() * 0.5f);
  if (!std::isfinite(radius)) radius = 1e4f;
}

namespace {

// Only gathers objects whose bounds overlap the query box; returning true keeps the walk going.
// `out` has to be set before use.
struct AabbCollect : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>* out;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Collects contacts between a query object and the scene. overlapSphere reads `any`, and
// capsulePenetration reads `push`. w, self, mask and triggers have no defaults and must be set
// before the test runs.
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
    // Bullet may pass the query object as either side of the pair, so both the other collider and
    // the direction of the normal depend on which side it took.
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* ow = selfIs0 ? w1 : w0;
    int idx = selfIs0 ? i1 : i0;
    Collider* c = static_cast<Collider*>(ow->getCollisionShape()->getUserPointer());
    if (!c) c = w->colliderOf(ow->getCollisionObject(), idx);
    // Repeated per contact because needsCollision judged only the object as a whole.
    if (!w->colliderPasses(c, mask, triggers) || c == ignore) return 0;
    if (solidOnly && c->isTrigger) return 0;
    float d = cp.getDistance();
    // Distance is negative when the shapes overlap, so a positive one is a near miss. Exact touch,
    // at 0, sets `any` but adds no push.
    if (d > 0) return 0;
    any = true;
    if (out) out->push_back(c);
    // Keeps the deepest contact rather than a sum: depths of 0.02 and 0.05 give a push of length
    // 0.05. Bullet's normal points from B towards A, so it is flipped when the query object is B,
    // and the push always moves the query object out.
    if (-d > deepest) {
      deepest = -d;
      push = (selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
    }
    return 0;
  }
};

// Below this cosine between a contact's normal and the move, the move grazes the surface.
constexpr float kGrazeCosine = 1e-3f;

// Finds the first solid collider that blocks a move, ignoring triggers and accepting every layer.
// w, self and move must be set after construction, and `best` stays null when nothing blocks.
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
    // For a compound, Bullet passes the child's index in m_triangleIndex; -1 means no part was
    // named.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = w->colliderOf(r.m_hitCollisionObject, child);
    if (!w->colliderPasses(c, kAllLayers, false) || c == self) return m_closestHitFraction;
    // The normal must be in world space to compare with the move. Moving (0,-1,0) onto a floor
    // with normal (0,1,0) gives -1 and counts as blocking, while sliding along it by (1,0,0) gives
    // 0 and is passed over.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we move away from or along do not stop us: touching contacts left by the last
    // move, and the rounded edge of a box we are sliding round, which a sweep that starts in
    // touch reports at once although the move only grazes it. The sum of two convex shapes is
    // convex, so a move tangent to it at the contact never enters it.
    if (n.dot(move) > -kGrazeCosine * n.length() * move.length()) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_hitCollisionObject = r.m_hitCollisionObject;
    m_hitNormalWorld = n;
    m_hitPointWorld = r.m_hitPointLocal;
    best = c;
    return r.m_hitFraction;
  }
};

// Keeps the nearest hit of a ray against one shape. Setting m_collisionObject matters because
// Bullet's hasHit() looks at it.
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
  // maxT stays the length of the walk, while `best` starts there and shrinks with each closer hit.
  float maxT;
  float best;
  Collider* hit = nullptr;
  btVector3 normal{0, 1, 0};

  // `d` must be of unit length, since hit parameters are used as distances. The inverse direction,
  // signs and m_lambda_max are what Bullet's tree walk uses to reject boxes; a zero component gets
  // a huge inverse instead of a division by zero. w, mask and triggers are set by the caller
  // afterwards.
  RayWalk(const btVector3& f, const btVector3& d, float len) : from(f), dir(d), maxT(len), best(len) {
    m_rayDirectionInverse[0] = d[0] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[0];
    m_rayDirectionInverse[1] = d[1] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[1];
    m_rayDirectionInverse[2] = d[2] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[2];
    m_signs[0] = m_rayDirectionInverse[0] < 0;
    m_signs[1] = m_rayDirectionInverse[1] < 0;
    m_signs[2] = m_rayDirectionInverse[2] < 0;
    m_lambda_max = len;
  }
  // Tests one collider's shape at pose t and records it if it beats `best`. The pose is passed
  // separately because a compound child does not sit at its object's own transform.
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
        // The ray is cut at the best distance so far, so Bullet's fraction is relative to that:
        // with `best` at 8, a fraction of 0.25 is a distance of 2.
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + dir * best);
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), shape, t, cb);
        if (cb.hasHit() && !c->containsPoint(fromBt(from))) {
          got = true;
          th = cb.m_closestHitFraction * best;
          n = cb.normal;
        }
      }
    }
    // Strictly closer, so of two equal hits the one tested first stays.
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
      // Relies on compound child i being the shape of colliders_[i]; the two lists must keep the
      // same order and length.
      for (size_t i = 0; i < rb->colliders_.size(); ++i)
        test(rb->colliders_[i], o, rb->compound_->getChildShape(int(i)),
             o->getWorldTransform() * rb->compound_->getChildTransform(int(i)));
    }
    return true;
  }
};

// Finds the closest collider along a ray. `dir` need not be normalised, `hit` may be null, and it
// is filled only when the result is true.
bool PhysicsWorld::raycast(const Vec3& from, const Vec3& dir, float maxDistance, uint32_t mask,
                           QueryTriggerInteraction q, RaycastHit* hit) {
  sync(false);
  float len = glm::length(dir);
  // The negated comparisons also catch NaN. Adding the coordinates checks all three at once, since
  // a NaN or infinite one makes the sum not finite.
  if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(from.x + from.y + from.z)) return false;
  Vec3 d = dir / len;
  float dist = maxDistance;
  if (!std::isfinite(dist) || dist > 1e5f) {
    Vec3 c;
    float r;
    worldBounds(c, r);
    // An endless ray is cut just past the far side of the scene's bounds: an origin 50 from the
    // centre of a scene of radius 20 gets 71.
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
  // Runs only when the short walk found nothing and the ray goes on. For a distance of 30 the
  // first walk covers 8 and this one starts again from the origin with the full 30; for a distance
  // of 5 the first walk was already complete.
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
    // Primitive and mesh normals are brought to unit length here; one too short to normalise is
    // replaced by the direction back along the ray.
    hit->normal = nl > 1e-6f ? n / nl : -d;
  }
  return true;
}

// Replaces the contents of `out` with the colliders touching the sphere, and empties it even for
// bad input. A radius of 0 is accepted as a point test, though for meshes it is raised to 0.0001.
int PhysicsWorld::overlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
                                std::vector<Collider*>& out) {
  sync(false);
  out.clear();
  if (!(radius >= 0) || !std::isfinite(center.x + center.y + center.z)) return 0;
  bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  // Kept between calls for its capacity. The pointers in it are valid only for the current call,
  // so it is cleared before each use.
  static thread_local std::vector<const btCollisionObject*> candidates;
  candidates.clear();
  AabbCollect collect;
  collect.out = &candidates;
  btVector3 r(radius, radius, radius);
  // The box around the sphere also catches objects near its corners that the sphere misses;
  // `consider` drops those.
  broadphase_->aabbTest(toBt(center) - r, toBt(center) + r, collect);
  const btVector3 p = toBt(center);
  auto consider = [&](Collider* c, const btCollisionObject* o, const btCollisionShape* shape, const btTransform& t) {
    if (!colliderPasses(c, mask, triggers)) return;
    if (sphereTouches(shape, t, p, radius)) { out.push_back(c); return; }
    // For convex shapes the answer of sphereTouches is final; only concave ones go on to Bullet.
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
  // Every collider found is in the table: its slot is its link's index.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->live_.index() < b->live_.index(); });
  // Removing duplicates depends on the sort above having put equal pointers side by side.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return int(out.size());
}

namespace {
// Holds one capsule and rebuilds it only when the radius or height differs from the last request.
// The cache owns the shape, so a returned pointer is good only until a call with other sizes.
struct CapsuleCache {
  float radius = -1, height = -1;
  std::unique_ptr<btCapsuleShape> shape;
  btCapsuleShape* get(float r, float h) {
    if (!shape || r != radius || h != height) {
      radius = r;
      height = h;
      // Bullet measures a capsule's height between the centres of its caps, so both radii come
      // off: radius 0.3 and height 1.8 give 1.2. A height below twice the radius is clamped to 0,
      // which leaves a sphere.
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
  // Moves shorter than about a millionth of a unit have no usable direction and count as
  // unblocked.
  if ((to - from).length2() < 1e-12f) return false;
  SweepCallback cb(from, to);
  cb.w = this;
  cb.self = self;
  cb.move = to - from;
  btTransform ta(btQuaternion::getIdentity(), from), tb(btQuaternion::getIdentity(), to);
  world_->convexSweepTest(shape, ta, tb, cb, 0.0f);
  // `best` is set only for hits that passed the callback's filters.
  if (!cb.best) return false;
  hit.fraction = cb.m_closestHitFraction;
  hit.collider = cb.best;
  hit.point = fromBt(cb.m_hitPointWorld);
  Vec3 n = fromBt(cb.m_hitNormalWorld);
  float nl = glm::length(n);
  hit.normal = nl > 1e-6f ? n / nl : Vec3(0, 1, 0);
  return true;
}

// Returns the push that takes an upright capsule centred at c out of its deepest overlap, or zero
// when there is none. Other, shallower overlaps are not included, so one push may not clear them
// all. Like the sweep, it does not sync first.
Vec3 PhysicsWorld::capsulePenetration(const Collider* self, float radius, float height, const Vec3& c) {
  btCapsuleShape* shape = sweepCapsuleShape().get(radius, height);
  // A temporary object that is never added to the world; it borrows the cached shape and goes away
  // on return.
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
