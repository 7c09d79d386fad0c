#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace bz {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// Triangles on the CPU. Winding: (b - a) x (c - a) points along the outward normal.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  Vec3 boundsMin{0}, boundsMax{0};
  void computeBounds();
};

// Unit-sized primitives, centred on the origin:
//   box 1x1x1; plane 1x1 in XZ facing +Y; quad 1x1 in XY facing -Z (towards a camera looking +Z);
//   cylinder radius 0.5, height 2 along Y; sphere diameter 1; capsule diameter 1, height 2 along Y.
// `detail` 0 is the full tessellation; 1 and 2 are coarser versions of the round shapes for
// objects that cover few pixels. Returns false for an unknown name.
bool buildPrimitive(std::string_view name, MeshData& out, int detail = 0);
bool isPrimitiveName(std::string_view name);

// GPU side of a mesh: one VAO with interleaved vertices and 32-bit indices.
struct GpuMesh {
  uint32_t vao = 0, vbo = 0, ebo = 0;
  int indexCount = 0;
  Vec3 boundsMin{0}, boundsMax{0};
  Vec3 center() const { return (boundsMin + boundsMax) * 0.5f; }
  float radius() const { return glm::length(boundsMax - boundsMin) * 0.5f; }
};

// Meshes by primitive name; GL objects are made on first use.
class MeshCache {
 public:
  const GpuMesh* get(std::string_view name, int detail = 0);
  void release();
 private:
  struct Entry { std::string name; int detail; std::unique_ptr<GpuMesh> mesh; };
  std::vector<Entry> entries_;
};
GpuMesh uploadMesh(const MeshData& data);
void destroyMesh(GpuMesh& m);

}  // namespace bz
