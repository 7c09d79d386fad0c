#pragma once
#include "platform/physics/collider.h"

namespace bz {

// A capsule of `radius` and total `height` (caps included) along `direction`
// (0 = X, 1 = Y, 2 = Z) around `center`.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  Kind kind() const override { return Kind::Capsule; }
  void appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
  bool containsPoint(const Vec3& worldPoint) const override;
  bool sizeValid(std::string& why) const override;

 protected:
  btCollisionShape* createShape(const Vec3& scale) const override;
  Vec4 shapeKey() const override { return {radius, height, float(direction), 0}; }
};

}  // namespace bz
