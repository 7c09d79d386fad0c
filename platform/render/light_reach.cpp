#include "platform/render/light_reach.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace bz {

namespace {
constexpr float kThin = 0.45f;          // at most this thick along the light's way
constexpr float kWideFloor = 1.5f;      // floors and ceilings, both ways across
constexpr float kWideWall = 0.5f;       // walls, lintels, door leaves
}  // namespace

void LightReach::gatherSurfaces(LiveList<MeshRenderer>& renderers) {
  slabs_.clear();
  for (const MeshRenderer* mr : renderers.walk()) {
    if (!mr->isActiveAndEnabled() || (mr->mesh != "box" && mr->mesh != "cube")) continue;
    if (mr->transparent()) continue;
    addSurface(mr->transform()->localToWorldMatrix());
  }
}

void LightReach::addSurface(const Mat4& model) {
  // The box's extent along each world axis.
  Vec3 ext{0.0f};
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) ext[k] += std::fabs(model[j][k]);
  Slab s;
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    const float wide = k == 1 ? kWideFloor : kWideWall;
    s.stops[k] = ext[k] <= kThin && ext[(k + 1) % 3] >= wide && ext[(k + 2) % 3] >= wide;
    any = any || s.stops[k];
  }
  if (!any) return;
  const float det = glm::determinant(glm::mat3(model));
  if (!std::isfinite(det) || std::fabs(det) < 1e-9f) return;
  s.toLocal = glm::inverse(model);
  slabs_.push_back(s);
}

LightReach::Box LightReach::reach(const Vec3& p, float range) const {
  range = std::max(range, 0.01f);
  Box b{p - Vec3(range), p + Vec3(range)};
  for (const Slab& s : slabs_) {
    const Vec3 o = Vec3(s.toLocal * Vec4(p, 1.0f));
    for (int k = 0; k < 3; ++k) {
      if (!s.stops[k]) continue;
      const Vec3 d = Vec3(s.toLocal[k]);   // the world axis k in the box's own space
      // Where the line through the lamp along axis k enters and leaves the unit box, by slabs.
      float tMin = -1e30f, tMax = 1e30f;
      bool miss = false;
      for (int a = 0; a < 3 && !miss; ++a) {
        if (std::fabs(d[a]) < 1e-9f) {
          miss = o[a] < -0.5f || o[a] > 0.5f;
          continue;
        }
        float t0 = (-0.5f - o[a]) / d[a], t1 = (0.5f - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        miss = tMin > tMax;
      }
      if (miss) continue;
      // The face met going up the axis bounds the box above, going down below; a lamp inside
      // a slab (a bulb in its fitting) is not stopped by it.
      if (tMin > 0.0f) b.hi[k] = std::min(b.hi[k], p[k] + tMin + kPastFace);
      else if (tMax < 0.0f) b.lo[k] = std::max(b.lo[k], p[k] + tMax - kPastFace);
    }
  }
  return b;
}

}  // namespace bz
