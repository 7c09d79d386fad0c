#pragma once
// A ray against one convex primitive in world space, for the ray query's own narrow phase
// (Bullet's generic convex cast costs far more). `dir` is a unit vector; on a hit, `tHit` is
// the entry distance along it (at most `maxT`) and `normal` the outward surface normal there.
// A ray that starts inside the shape does not hit it: the camera looks out of the player's
// own capsule.
#include <btBulletCollisionCommon.h>

namespace bz {

// A box of half extents `half` placed by `t`.
bool rayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& dir, float maxT,
            float& tHit, btVector3& normal);
// A sphere of radius `r` around `c`.
bool raySphere(const btVector3& c, float r, const btVector3& from, const btVector3& dir, float maxT, float& tHit,
               btVector3& normal);
// A capsule placed by `t` along its local axis `upAxis`: radius `r`, straight part 2 * halfHeight long.
bool rayCapsule(const btTransform& t, int upAxis, float r, float halfHeight, const btVector3& from,
                const btVector3& dir, float maxT, float& tHit, btVector3& normal);

}  // namespace bz
