/*
 * Exposes an oriented box to the physics world, to mesh building and to point tests. All three
 * combine the local size with the object's world scale, so the solid shape, the triangles and the
 * containment test describe the same box.
 */
#include "platform/physics/box_collider.h"

#include <cstdio>

#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/shape_util.h"

namespace bz {

BZ_COMPONENT(BoxCollider) {
  // center is inherited, so its address has the base class's member type; the cast turns it into a
  // member of BoxCollider for the field table.
  t.field("center", static_cast<Vec3 BoxCollider::*>(&BoxCollider::center));
  t.field("size", &BoxCollider::size);
  t.field("isTrigger", static_cast<bool BoxCollider::*>(&BoxCollider::isTrigger));
}

bool BoxCollider::sizeValid(std::string& why) const {
  if (size.x > 0 && size.y > 0 && size.z > 0) return true;
  char buf[128];
  std::snprintf(buf, sizeof buf, "size (%g, %g, %g) is zero or negative", size.x, size.y, size.z);
  why = buf;
  return false;
}

btCollisionShape* BoxCollider::createShape(const Vec3& scale) const {
  Vec3 h = size * scale * 0.5f;
  auto* s = new btBoxShape(btVector3(h.x, h.y, h.z));
  // Thin boxes (walls, floors) keep a margin that fits inside them.
  float m = std::min({0.04f, h.x * 0.5f, h.y * 0.5f, h.z * 0.5f});
  // A floor 0.02 thick has a half height of 0.01, so its margin is 0.005, not 0.04.
  s->setMargin(std::max(m, 0.0005f));
  return s;
}

void BoxCollider::appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
  Vec3 s = glm::abs(transform()->lossyScale());
  appendBoxTriangles(shapeToWorld(), size * s * 0.5f, verts, indices);
}

bool BoxCollider::containsPoint(const Vec3& p) const {
  const Transform& t = *transform();
  // Only position and rotation are undone here, so the half extents below must carry the scale.
  // Points exactly on a face count as outside.
  Vec3 local = glm::inverse(t.rotation()) * (p - t.transformPoint(center));
  Vec3 h = glm::abs(size * t.lossyScale()) * 0.5f;
  return std::abs(local.x) < h.x && std::abs(local.y) < h.y && std::abs(local.z) < h.z;
}

}  // namespace bz
