/*
 * Turns a radius, a total height and an axis into a capsule for collision, triangles and point
 * tests. Each path clamps the axis to 0..2 and gets its world dimensions from one shared helper,
 * so the three results agree.
 */
#include "platform/physics/capsule_collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/shape_util.h"

namespace bz {

BZ_COMPONENT(CapsuleCollider) {
  t.field("center", static_cast<Vec3 CapsuleCollider::*>(&CapsuleCollider::center));
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
  t.field("isTrigger", static_cast<bool CapsuleCollider::*>(&CapsuleCollider::isTrigger));
}

namespace {
// World radius and half length of the straight part for a capsule along `axis`.
void capsuleDims(float radius, float height, int axis, const Vec3& scale, float& r, float& half) {
  // The radius follows the larger scale across the axis, and the height follows the scale along
  // it. With radius 0.5, height 2, the Y axis and scale (1, 2, 3), r is 1.5 and half is 2 - 1.5 =
  // 0.5. A height shorter than the caps gives half = 0, which is a sphere.
  float other = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) other = std::max(other, scale[i]);
  r = radius * other;
  half = std::max(0.0f, height * scale[axis] * 0.5f - r);
}
}  // namespace

bool CapsuleCollider::sizeValid(std::string& why) const {
  if (radius > 0 && height > 0) return true;
  why = "radius " + std::to_string(radius) + " or height " + std::to_string(height) + " is zero or negative";
  return false;
}

btCollisionShape* CapsuleCollider::createShape(const Vec3& scale) const {
  int axis = std::clamp(direction, 0, 2);
  float r, half;
  capsuleDims(radius, height, axis, scale, r, half);
  // Bullet's capsule height is the distance between the cap centres, so the caps are left out of
  // it.
  if (axis == 0) return new btCapsuleShapeX(r, 2 * half);
  if (axis == 2) return new btCapsuleShapeZ(r, 2 * half);
  return new btCapsuleShape(r, 2 * half);
}

void CapsuleCollider::appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
  int axis = std::clamp(direction, 0, 2);
  float r, half;
  capsuleDims(radius, height, axis, glm::abs(transform()->lossyScale()), r, half);
  appendCapsuleTriangles(shapeToWorld(), axis, r, half, verts, indices);
}

bool CapsuleCollider::containsPoint(const Vec3& p) const {
  const Transform& t = *transform();
  int axis = std::clamp(direction, 0, 2);
  float r, half;
  capsuleDims(radius, height, axis, glm::abs(t.lossyScale()), r, half);
  Vec3 local = glm::inverse(t.rotation()) * (p - t.transformPoint(center));
  Vec3 seg(0);
  // The closest point on the core segment; the point is inside when it lies nearer to that than r.
  seg[axis] = std::clamp(local[axis], -half, half);
  Vec3 d = local - seg;
  return glm::dot(d, d) < r * r;
}

}  // namespace bz
