/*
 * Gives the collider system a sphere as a Bullet shape, as triangles and as a point test. Each
 * scales the radius by the largest axis, so uneven scale gives a bigger sphere and not an
 * ellipsoid.
 */
#include "platform/physics/sphere_collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/shape_util.h"

namespace bz {

BZ_COMPONENT(SphereCollider) {
  // The member is inherited, so its pointer is cast to one of this class.
  t.field("center", static_cast<Vec3 SphereCollider::*>(&SphereCollider::center));
  t.field("radius", &SphereCollider::radius);
  t.field("isTrigger", static_cast<bool SphereCollider::*>(&SphereCollider::isTrigger));
}

float SphereCollider::worldRadius() const {
  // Radius 0.5 under scale (1, -3, 2) gives 1.5.
  Vec3 s = glm::abs(transform()->lossyScale());
  return radius * std::max({s.x, s.y, s.z});
}

bool SphereCollider::sizeValid(std::string& why) const {
  if (radius > 0) return true;
  why = "radius " + std::to_string(radius) + " is zero or negative";
  return false;
}

btCollisionShape* SphereCollider::createShape(const Vec3& scale) const {
  return new btSphereShape(radius * std::max({scale.x, scale.y, scale.z}));
}

void SphereCollider::appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
  // A capsule without a straight part is a sphere, so the axis hardly matters.
  appendCapsuleTriangles(shapeToWorld(), 1, worldRadius(), 0.0f, verts, indices);
}

bool SphereCollider::containsPoint(const Vec3& p) const {
  float r = worldRadius();
  Vec3 d = p - transform()->transformPoint(center);
  // A point exactly on the surface is outside.
  return glm::dot(d, d) < r * r;
}

}  // namespace bz
