/*
 * Merges renderers that have stayed still into shared world-space meshes, so that many objects
 * cost one draw. Each update compares every renderer with the state remembered in its batchState,
 * counts its still frames and decides whether to rebuild. A rebuild starts from nothing: it frees
 * the old groups, sorts the eligible renderers by a key and merges each run of equal keys.
 * batchState.group links a renderer to its slot in groups_, with -1 meaning it is in no batch.
 */
#include "platform/render/static_batches.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace bz {

namespace {
bool batchable(const MeshRenderer* mr) {
  // Only shapes that buildPrimitive can produce again on the CPU qualify, since merging needs
  // their vertices.
  const std::string& n = mr->mesh;
  return (n == "box" || n == "cube" || n == "plane" || n == "quad") && mr->material &&
         mr->drawnMaterial() == mr->material && !mr->transparent();
}
// Which lamps reach a point, as one number: things lit by the same lamps (those of one room)
// merge, so a batch keeps to a room and is lit by the room's own lamps.
uint64_t lampsReaching(const Vec3& p, LiveList<Light>* lights) {
  uint64_t key = 1469598103934665603ull;
  if (!lights) return key;
  for (const Light* l : lights->walk()) {
    const Light::ReachState& rs = l->reachState;
    if (l->type == LightType::Directional || rs.surfaces == ~0ull) continue;
    // A point on a face of the box still counts as reached, as in the lit shader's own box test.
    if (glm::any(glm::lessThan(p, rs.lo)) || glm::any(glm::greaterThan(p, rs.hi))) continue;
    // The mix depends on order and on addresses, so keys are comparable only within one build,
    // where every point walks the same list.
    key = (key ^ uint64_t(reinterpret_cast<uintptr_t>(l))) * 1099511628211ull;
  }
  return key;
}

}  // namespace

void StaticBatches::update(MeshCache& meshes, LiveList<MeshRenderer>& renderers, LiveList<Light>* lights) {
  bool rebuild = MeshRenderer::batchesDirty();
  for (const MeshRenderer* mr : renderers.walk()) {
    auto& bs = mr->batchState;
    const uint64_t v = mr->transform()->version();
    const Material* m = mr->drawnMaterial();
    if (v != bs.version || m != bs.material || mr->mesh != bs.mesh || mr->castShadows != bs.castShadows ||
        mr->receiveShadows != bs.receiveShadows || mr->color != bs.color || mr->emission != bs.emission) {
      // A renderer outside any batch just starts counting again; only one whose old geometry sits
      // in a merged mesh forces a rebuild.
      if (bs.group >= 0) rebuild = true;
      bs.version = v;
      bs.color = mr->color;
      bs.emission = mr->emission;
      bs.material = m;
      bs.mesh = mr->mesh;
      bs.castShadows = mr->castShadows;
      bs.receiveShadows = mr->receiveShadows;
      bs.stillFrames = 0;
      bs.group = -1;
    } else if (bs.stillFrames < kStillFrames && ++bs.stillFrames == kStillFrames && batchable(mr)) {
      // Reached once per rest, on the frame the count becomes 30; the count then stops there.
      ++pendingStill_;
    }
  }
  // If objects come to rest 10 and 25 frames after a build, both wait for frame 30 and share one
  // rebuild.
  ++framesSinceBuild_;
  // Newly still objects join in bulk, not one rebuild each.
  if (rebuild || (pendingStill_ > 0 && framesSinceBuild_ >= kStillFrames)) build(meshes, renderers, lights);
}

void StaticBatches::release(LiveList<MeshRenderer>* renderers) {
  for (Group& g : groups_) destroyMesh(g.mesh);
  groups_.clear();
  // With a null list the renderers keep their old group numbers, which no longer refer to
  // anything.
  if (renderers)
    for (const MeshRenderer* mr : renderers->walk()) mr->batchState.group = -1;
}

void StaticBatches::build(MeshCache& meshes, LiveList<MeshRenderer>& renderers, LiveList<Light>* lights) {
  release(&renderers);
  MeshRenderer::clearBatchesDirty();
  pendingStill_ = 0;
  framesSinceBuild_ = 0;
  ++generation_;
  struct Member { const MeshRenderer* mr; int cell[3]; uint64_t lights; };
  const float cell = RenderSettings::get().batchCell;
  std::vector<Member> members;
  for (const MeshRenderer* mr : renderers.walk()) {
    mr->batchState.group = -1;
    if (!mr->isActiveAndEnabled() || mr->batchState.stillFrames < kStillFrames || !batchable(mr)) continue;
    const GpuMesh* mesh = meshes.get(mr->mesh);
    if (!mesh) continue;
    Vec3 c = Vec3(mr->transform()->localToWorldMatrix() * Vec4(mesh->center(), 1.0f));
    const auto& levels = RenderSettings::get().batchLevels;
    // The levels must be in ascending order. With levels 3 and 6, a centre at height 2 gives 0, 3
    // gives 1 and 7 gives 2.
    const int level = int(std::upper_bound(levels.begin(), levels.end(), c.y) - levels.begin());
    // floor keeps the cells on either side of zero apart: -0.5 falls in cell -1, where a plain
    // cast would give 0.
    members.push_back({mr, {int(std::floor(c.x / cell)), levels.empty() ? int(std::floor(c.y / cell)) : level,
                            int(std::floor(c.z / cell))}, lampsReaching(c, lights)});
  }
  // The mesh name is not part of the key, so boxes and planes may share a batch.
  auto key = [](const Member& m) {
    const Color& t = m.mr->color;
    const Color& g = m.mr->emission;
    return std::make_tuple(m.mr->material, t.r, t.g, t.b, g.r, g.g, g.b, m.mr->castShadows, m.mr->receiveShadows, m.cell[0],
                           m.cell[1], m.cell[2], m.lights);
  };
  // Sorting puts equal keys side by side, which the single pass below relies on.
  std::sort(members.begin(), members.end(), [&](const Member& a, const Member& b) { return key(a) < key(b); });
  MeshData shape, merged;
  for (size_t b = 0; b < members.size();) {
    size_t e = b + 1;
    while (e < members.size() && key(members[e]) == key(members[b])) ++e;
    if (e - b < 2) { b = e; continue; }   // a lone object gains nothing
    merged.vertices.clear();
    merged.indices.clear();
    for (size_t i = b; i < e; ++i) {
      const MeshRenderer* mr = members[i].mr;
      shape = MeshData{};
      buildPrimitive(mr->mesh, shape);
      const Mat4& model = mr->transform()->localToWorldMatrix();
      const glm::mat3 m3(model);
      // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale.
      const glm::mat3 nm = glm::transpose(glm::inverse(m3));
      const Vec3 scale{glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])};
      // A mirrored matrix reverses the winding, so two corners are swapped below to keep the front
      // faces in front.
      const bool flip = glm::determinant(m3) < 0.0f;
      // Indices are shifted past the vertices already merged: after a shape of 24, index 3 becomes
      // 27.
      const uint32_t base = uint32_t(merged.vertices.size());
      for (const MeshVertex& v : shape.vertices) {
        // The texture coordinates the lit shader works out for architecture pieces.
        Vec3 p = v.position * scale;
        Vec3 n = glm::abs(v.normal);
        Vec2 uv = n.x > 0.5f ? Vec2(p.z, p.y) : (n.y > 0.5f ? Vec2(p.x, p.z) : Vec2(p.x, p.y));
        merged.vertices.push_back({Vec3(model * Vec4(v.position, 1.0f)), glm::normalize(nm * v.normal), uv});
      }
      for (size_t k = 0; k + 2 < shape.indices.size(); k += 3) {
        uint32_t a = shape.indices[k], c1 = shape.indices[k + 1], c2 = shape.indices[k + 2];
        if (flip) std::swap(c1, c2);
        merged.indices.insert(merged.indices.end(), {base + a, base + c1, base + c2});
      }
      // The group is pushed after this loop, so the current size is the slot it will take.
      mr->batchState.group = int(groups_.size());
    }
    merged.computeBounds();
    // The radius is half the diagonal of the bounds: a 6 by 2 by 3 batch has diagonal 7 and radius
    // 3.5.
    Group g{uploadMesh(merged), members[b].mr, (merged.boundsMin + merged.boundsMax) * 0.5f,
                  glm::length(merged.boundsMax - merged.boundsMin) * 0.5f};
    groups_.push_back(g);
    b = e;
  }
}

}  // namespace bz
