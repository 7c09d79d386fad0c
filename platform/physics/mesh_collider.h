#pragma once
#include <memory>

#include "platform/core/registry.h"
#include "platform/physics/collider.h"

class btTriangleIndexVertexArray;

namespace bz {

// One box of a mesh collider's box list, in the collider's local space.
struct MeshBox {
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  Vec3 rotation{0, 0, 0};   // Euler degrees
};
BZ_RECORD_TYPE(MeshBox)

// A static triangle mesh: `vertices` with `triangles` (three indices each), plus any `boxes`,
// all in the object's local space offset by `center`. It does not move with a dynamic body.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  std::vector<MeshBox> boxes;

  ~MeshCollider() override;
  Kind kind() const override { return Kind::Mesh; }
  void appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
  bool containsPoint(const Vec3& worldPoint) const override;
  bool sizeValid(std::string& why) const override;
  // Call after editing vertices, triangles or boxes at run time.
  void markChanged() { ++revision_; }

 protected:
  btCollisionShape* createShape(const Vec3& scale) const override;
  Vec4 shapeKey() const override {
    return {float(vertices.size()), float(triangles.size()), float(boxes.size()), float(revision_)};
  }

 private:
  // Triangle soup relative to `center` (boxes expanded); indices three per triangle.
  void localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const;
  int revision_ = 0;
  mutable std::vector<float> meshVerts_;   // storage the Bullet shape points into
  mutable std::vector<int> meshIndices_;
  mutable std::unique_ptr<btTriangleIndexVertexArray> meshArray_;
};

}  // namespace bz
