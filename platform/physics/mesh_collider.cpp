/*
 * Turns a mesh collider's editable vertex, triangle and box lists into a Bullet triangle shape and
 * into world-space triangles. Both outputs start from localTriangles, which flattens the lists
 * into one soup relative to the centre. createShape then applies scale and leaves the centre to
 * the object's pose, while appendTriangles applies the centre and the whole transform itself. The
 * Bullet shape reads its data from buffers held by the collider, so their lifetimes are tied
 * together.
 */
#include "platform/physics/mesh_collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/shape_util.h"

namespace bz {

BZ_RECORD(MeshBox) {
  t.field("center", &MeshBox::center);
  t.field("size", &MeshBox::size);
  t.field("rotation", &MeshBox::rotation);
}

BZ_COMPONENT(MeshCollider) {
  // A pointer to an inherited member has the type of the base class, so the cast restates it as a
  // member of MeshCollider. The same holds for isTrigger below.
  t.field("center", static_cast<Vec3 MeshCollider::*>(&MeshCollider::center));
  t.field("vertices", &MeshCollider::vertices);
  t.field("triangles", &MeshCollider::triangles);
  t.field("boxes", &MeshCollider::boxes);
  t.field("isTrigger", static_cast<bool MeshCollider::*>(&MeshCollider::isTrigger));
}

// Defined here because destroying the unique_ptr needs the complete btTriangleIndexVertexArray,
// which the header only declares.
MeshCollider::~MeshCollider() = default;

// Appends to both lists, so indices are shifted by the vertices already present: with 8 of them,
// triangle 0, 1, 2 becomes 8, 9, 10. Triangles with an index out of range are dropped, and
// leftover indices that do not make a full triangle are ignored.
void MeshCollider::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
  int base = int(verts.size());
  for (const Vec3& v : vertices) verts.push_back(v);
  int nv = int(vertices.size());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
  for (const MeshBox& box : boxes) {
    Mat4 m = glm::translate(Mat4(1.0f), box.center) * glm::mat4_cast(quatFromEuler(box.rotation));
    // Size is a full edge length and is halved here: 2 x 4 x 1 gives 1 x 2 x 0.5.
    appendBoxTriangles(m, glm::abs(box.size) * 0.5f, verts, indices);
  }
}

// The first problem found sets `why`. With 7 indices the loop reads two triangles and never looks
// at the seventh, which the multiple-of-three test then reports.
bool MeshCollider::sizeValid(std::string& why) const {
  int nv = int(vertices.size());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    for (int k = 0; k < 3; ++k)
      if (triangles[i + k] < 0 || triangles[i + k] >= nv) {
        why = "triangle index " + std::to_string(triangles[i + k]) + " is out of range";
        return false;
      }
  if (triangles.size() % 3 != 0) {
    why = "the triangle list is not a multiple of three";
    return false;
  }
  // Written as a negated comparison so that a NaN size is rejected too.
  for (const MeshBox& b : boxes)
    if (!(b.size.x > 0 && b.size.y > 0 && b.size.z > 0)) {
      why = "a box has a zero or negative size";
      return false;
    }
  if (triangles.empty() && boxes.empty()) {
    why = "the mesh has no triangles";
    return false;
  }
  return true;
}

btCollisionShape* MeshCollider::createShape(const Vec3& scale) const {
  std::vector<Vec3> verts;
  std::vector<int> idx;
  localTriangles(verts, idx);
  // The shape returned below keeps pointers into meshVerts_, meshIndices_ and meshArray_ and
  // copies none of them. A further call overwrites all three, so an earlier shape must not be used
  // after it, and no shape may outlive this collider.
  meshVerts_.resize(verts.size() * 3);
  for (size_t i = 0; i < verts.size(); ++i) {
    Vec3 v = verts[i] * scale;
    meshVerts_[i * 3] = v.x;
    meshVerts_[i * 3 + 1] = v.y;
    meshVerts_[i * 3 + 2] = v.z;
  }
  meshIndices_ = idx;
  btIndexedMesh mesh;
  mesh.m_numTriangles = int(meshIndices_.size() / 3);
  mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(meshIndices_.data());
  mesh.m_triangleIndexStride = 3 * sizeof(int);
  mesh.m_numVertices = int(verts.size());
  mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(meshVerts_.data());
  mesh.m_vertexStride = 3 * sizeof(float);
  mesh.m_indexType = PHY_INTEGER;
  mesh.m_vertexType = PHY_FLOAT;
  meshArray_ = std::make_unique<btTriangleIndexVertexArray>();
  meshArray_->addIndexedMesh(mesh, PHY_INTEGER);
  auto* shape = new btBvhTriangleMeshShape(meshArray_.get(), true);
  shape->setMargin(0.01f);
  return shape;
}

void MeshCollider::appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
  std::vector<Vec3> local;
  std::vector<int> idx;
  // The local lists start empty, so their indices count from 0 and are rebased onto the caller's
  // vertices afterwards.
  localTriangles(local, idx);
  int base = int(verts.size());
  const Transform& t = *transform();
  for (const Vec3& v : local) verts.push_back(t.transformPoint(v + center));
  for (int i : idx) indices.push_back(base + i);
}

// A triangle surface has no inside here. The ray test skips a shape that contains the ray's
// origin, so this answer lets rays starting anywhere hit the mesh.
bool MeshCollider::containsPoint(const Vec3&) const { return false; }

}  // namespace bz
