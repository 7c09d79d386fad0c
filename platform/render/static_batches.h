#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/live_list.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace bz {

class Light;
class MeshRenderer;

// Renderers that have not moved for a while are drawn as a few merged meshes per material,
// shadow flags and area: each draw costs the software rasterizer far more than its vertices
// do. A renderer leaves its batch when it moves, is hidden or changes mesh, surface or shadow
// flags, and the batches are then built again. Batches are cubes "render.batchCell" metres wide.
class StaticBatches {
 public:
  static constexpr int kStillFrames = 30;   // frames a renderer stays still before it joins

  struct Group {
    GpuMesh mesh;                // world-space vertices with their texture coordinates
    const MeshRenderer* first;   // stands for the members' shared surface and shadow flags
    Vec3 centre;
    float radius;
  };

  // Once a frame before the draw lists: notices changes, builds the batches when due. Things lit
  // by different lamps (by the boxes the lamps reach) are kept apart.
  void update(MeshCache& meshes, LiveList<MeshRenderer>& renderers, LiveList<Light>* lights = nullptr);
  // Frees the merged meshes; every renderer is drawn on its own again.
  void release(LiveList<MeshRenderer>* renderers);

  const std::vector<Group>& groups() const { return groups_; }
  // Changes whenever the batches are built again (part of the shadow map's signature).
  uint64_t generation() const { return generation_; }

 private:
  void build(MeshCache& meshes, LiveList<MeshRenderer>& renderers, LiveList<Light>* lights);

  std::vector<Group> groups_;
  uint64_t generation_ = 0;
  int framesSinceBuild_ = 0, pendingStill_ = 0;
};

}  // namespace bz
