#pragma once
#include "platform/physics/collider.h"

namespace bz {

// A sphere of `radius` around `center`; the largest axis of the world scale scales it.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  Kind kind() const override { return Kind::Sphere; }
  void appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
  bool containsPoint(const Vec3& worldPoint) const override;
  bool sizeValid(std::string& why) const override;
  float worldRadius() const;

 protected:
  btCollisionShape* createShape(const Vec3& scale) const override;
  Vec4 shapeKey() const override { return {radius, 0, 0, 0}; }
};

}  // namespace bz
