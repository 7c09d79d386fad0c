#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/live_list.h"
#include "platform/core/math.h"

namespace bz {

class MeshRenderer;

// How far a lamp's light gets: the box bounded by the nearest wall, floor and ceiling round it
// (thin opaque boxes met along the six axes from the lamp), within its range. Lamps cast no
// shadow maps; keeping each one's light inside its room stops it shining through walls into
// the next room and through the floor onto the storey below, and leaves the room's own lamps to
// the things in it.
class LightReach {
 public:
  struct Box { Vec3 lo{0.0f}, hi{0.0f}; };
  // The surfaces that stop light: thin opaque boxes of the shown renderers, wide across the way
  // the light goes (floors and ceilings at least 1.5 m both ways, walls, lintels and door leaves
  // at least 0.5 m).
  void gatherSurfaces(LiveList<MeshRenderer>& renderers);
  void addSurface(const Mat4& model);
  void clear() { slabs_.clear(); }
  Box reach(const Vec3& position, float range) const;
  size_t surfaces() const { return slabs_.size(); }

  // Past the face a ray meets, so the lit side of a wall is wholly inside and its far side out.
  static constexpr float kPastFace = 0.1f;

 private:
  struct Slab { Mat4 toLocal; bool stops[3]; };   // stops light going along world x, y, z
  std::vector<Slab> slabs_;
};

}  // namespace bz
