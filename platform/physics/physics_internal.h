#pragma once
// Bullet conversions, object tags and broadphase groups shared by the physics world's
// sources (engine internal: included only inside platform/physics).
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace bz {

// Broadphase groups: static colliders never pair with each other, which keeps a house of
// hundreds of wall boxes out of the pair cache.
inline constexpr int kGroupStatic = 1;
inline constexpr int kGroupMover = 2;
inline constexpr int kMaskStatic = kGroupMover;
inline constexpr int kMaskMover = kGroupStatic | kGroupMover;

// What a Bullet object's user pointer is.
inline constexpr int kUserCollider = 1;
inline constexpr int kUserBody = 2;

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

inline Vec3 absScale(const Transform& t) {
  Vec3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// World pose of a collider's shape: the centre placed by the full transform, no scale.
inline btTransform shapePose(const Collider& c) {
  const Transform& t = *c.transform();
  return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
}

// World pose of a body whose centre of mass sits at `com` in its object's frame.
inline btTransform bodyPose(const Rigidbody& rb, const Vec3& com) {
  const Transform& t = *rb.transform();
  Quat r = t.rotation();
  return btTransform(toBt(r), toBt(t.position() + r * com));
}

}  // namespace bz
