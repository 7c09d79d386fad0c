/*
 * Declares the box shape; its key holds the size but not the center, because createShape reads
 * only the size and the scale it is given.
 */
#pragma once
#include "platform/physics/collider.h"

namespace bz {

// An oriented box of `size` around `center`.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

  Kind kind() const override { return Kind::Box; }
  void appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
  bool containsPoint(const Vec3& worldPoint) const override;
  bool sizeValid(std::string& why) const override;

 protected:
  btCollisionShape* createShape(const Vec3& scale) const override;
  Vec4 shapeKey() const override { return {size, 0}; }
};

}  // namespace bz
