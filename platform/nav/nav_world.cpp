/*
 * Builds the navigation mesh from marked colliders, answers path queries on it and moves agents
 * through Detour's crowd. bake() gathers triangles, hashes them with the settings, then loads a
 * matching cache file or runs the Recast steps; both ways end in loadData(), which replaces mesh,
 * query, filter and crowd together. Agents stay listed while meshes come and go, and an index of
 * -1 means not placed in the current crowd. Each update() first takes in outside changes to the
 * objects, then steps the crowd, then writes positions and headings back. The path searches share
 * one polygon buffer, so its contents last only until the next search.
 */
#include "platform/nav/nav_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_set>


#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/core/fnv.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"

namespace bz {

namespace {

// Limits both the polygons of one search and the corners of a straight path; a longer search comes
// back cut off with DT_BUFFER_TOO_SMALL.
constexpr int kMaxPath = 512;
constexpr uint32_t kCacheMagic = 0x4d4e5a42;   // "BZNM"
// The version is hashed into the file name as well, so raising it makes bake() look for new names
// instead of refusing the old files one by one.
constexpr uint32_t kCacheVersion = 2;   // 2: the payload carries a checksum
// Cache file: magic, version (uint32 each), content hash, payload size, payload checksum
// (uint64 each), then the payload (Detour's tile data).
constexpr size_t kCacheHeaderBytes = 8 + 3 * 8;
// 64 shifted left by 20 is 67,108,864 bytes; this is the limit handed to the cache reader.
constexpr size_t kMaxCacheBytes = size_t(64) << 20;
// Half sizes of the search box: a goal may lie up to 1.5 to either side of the mesh and 3 above or
// below it. Placing an agent uses the tighter box below.
const Vec3 kTargetExtents{1.5f, 3.0f, 1.5f};
const Vec3 kPlaceExtents{1.0f, 2.0f, 1.0f};

std::string vecText(const Vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
  return buf;
}

// Names the cache file by its input. The `ignore` paths are not hashed themselves because their
// effect already shows in the triangles. The order of the colliders counts too: the same geometry
// gathered in another order gives another hash.
uint64_t contentHash(const NavMeshBuildSettings& s, const std::vector<float>& verts, const std::vector<int>& tris) {
  uint64_t h = kFnvStart;
  h = fnv(h, &kCacheVersion, sizeof kCacheVersion);
  // vertsPerPoly is turned into a float so that the array is plain floats with no padding bytes,
  // which would make the hash unstable.
  const float fields[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb,
                          s.agentMaxSlope, s.regionMinSize, s.regionMergeSize, s.edgeMaxLen, s.edgeMaxError,
                          float(s.vertsPerPoly), s.detailSampleDist, s.detailSampleMaxError};
  h = fnv(h, fields, sizeof fields);
  h = fnv(h, verts.data(), verts.size() * sizeof(float));
  h = fnv(h, tris.data(), tris.size() * sizeof(int));
  return h;
}

// Detour trusts its tile data: counts past the end of the buffer, or indices past the end of an
// array, read and write outside it. A cache file is outside input, so every count and index is
// checked against what Detour will do with it before the data reaches the library.
bool tileDataSound(const unsigned char* data, size_t size, std::string& why) {
  // Stores the reason and yields false, so each check below can refuse in a single return.
  auto no = [&](std::string reason) {
    why = std::move(reason);
    return false;
  };
  if (size < sizeof(dtMeshHeader)) return no("shorter than a tile header");
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return no("not a tile of this navigation library");
  const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                        h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
  // The cap of 4,194,304 also keeps the int additions further down, such as offMeshBase +
  // offMeshConCount, from overflowing.
  for (int c : counts)
    if (c < 0 || c > (1 << 22)) return no("a count is out of range");
  // Rounds up to a multiple of four, as Detour does between its arrays: 13 becomes 16, and 16
  // stays 16.
  auto align4 = [](uint64_t x) { return (x + 3) & ~uint64_t(3); };
  // The order is Detour's own layout in the tile. The later checks pick arrays by their place
  // here: 1 vertices, 2 polygons, 4 detail meshes, 5 detail vertices, 6 detail triangles, 7
  // bounding-volume nodes, 8 off-mesh connections.
  const uint64_t parts[] = {align4(sizeof(dtMeshHeader)),
                            align4(uint64_t(sizeof(float)) * 3 * uint64_t(h.vertCount)),
                            align4(uint64_t(sizeof(dtPoly)) * uint64_t(h.polyCount)),
                            align4(uint64_t(sizeof(dtLink)) * uint64_t(h.maxLinkCount)),
                            align4(uint64_t(sizeof(dtPolyDetail)) * uint64_t(h.detailMeshCount)),
                            align4(uint64_t(sizeof(float)) * 3 * uint64_t(h.detailVertCount)),
                            align4(uint64_t(4) * uint64_t(h.detailTriCount)),
                            align4(uint64_t(sizeof(dtBVNode)) * uint64_t(h.bvNodeCount)),
                            align4(uint64_t(sizeof(dtOffMeshConnection)) * uint64_t(h.offMeshConCount))};
  uint64_t offsets[9], total = 0;
  for (int i = 0; i < 9; ++i) {
    offsets[i] = total;
    total += parts[i];
  }
  // Once the total equals the size, every array named by the header lies inside the buffer, so the
  // copies below need no further size tests.
  if (total != size) return no("its counts do not match its size");
  // Off-mesh polygons come after the ground ones: with 10 polygons of which 2 are off-mesh, the
  // base must be 8, and at least 8 detail meshes must exist.
  if (h.offMeshBase + h.offMeshConCount != h.polyCount || h.detailMeshCount < h.offMeshBase)
    return no("its polygon counts disagree");
  // The first two entries are arrays of three floats and the other four are single values, hence
  // the 3 or 1 in the inner loop.
  const float* floatsAt[] = {h.bmin, h.bmax, &h.walkableHeight, &h.walkableRadius, &h.walkableClimb, &h.bvQuantFactor};
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < (i < 2 ? 3 : 1); ++k)
      if (!std::isfinite(floatsAt[i][k])) return no("its bounds are not finite");
  auto finiteFloats = [&](uint64_t at, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) {
      float f;
      // Copied out instead of read through a float pointer, because `data` may start at any
      // alignment.
      std::memcpy(&f, data + at + i * sizeof f, sizeof f);
      if (!std::isfinite(f)) return false;
    }
    return true;
  };
  if (!finiteFloats(offsets[1], uint64_t(h.vertCount) * 3) || !finiteFloats(offsets[5], uint64_t(h.detailVertCount) * 3))
    return no("a vertex is not finite");
  std::vector<dtPoly> polys(size_t(h.polyCount));
  if (h.polyCount) std::memcpy(polys.data(), data + offsets[2], polys.size() * sizeof(dtPoly));
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& p = polys[size_t(i)];
    const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
    if (p.getType() > DT_POLYTYPE_OFFMESH_CONNECTION || offMesh != (i >= h.offMeshBase)) return no("a polygon has the wrong type");
    if (p.vertCount < (offMesh ? 2 : 3) || p.vertCount > DT_VERTS_PER_POLYGON) return no("a polygon has a bad corner count");
    for (int k = 0; k < p.vertCount; ++k) {
      if (p.verts[k] >= h.vertCount) return no("a polygon corner is past the vertices");
      const unsigned short n = p.neis[k];
      // Neighbours are stored as index plus one, with 0 for none. With 5 polygons the value 5
      // means the last one, so only values above polyCount are out of range. Edges marked
      // DT_EXT_LINK hold a side instead of an index.
      if (!(n & DT_EXT_LINK) && n > h.polyCount) return no("a polygon neighbour is past the polygons");
    }
  }
  for (int i = 0; i < h.detailMeshCount; ++i) {
    dtPolyDetail d;
    std::memcpy(&d, data + offsets[4] + uint64_t(i) * sizeof d, sizeof d);
    // Widened to 64 bits before adding, since a huge base plus a small count could wrap around in
    // 32 bits and pass.
    if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) || uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
      return no("a detail mesh is past its arrays");
    // A detail triangle numbers the polygon's own corners first and its extra detail vertices
    // after them. For a polygon with 4 corners and 2 extra vertices, 0 to 5 are valid and 6 is
    // refused.
    const int corners = i < h.polyCount ? polys[size_t(i)].vertCount : 0;
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = data + offsets[6] + (uint64_t(d.triBase) + uint64_t(t)) * 4;
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= corners + d.vertCount) return no("a detail triangle is past its vertices");
    }
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode n;
    std::memcpy(&n, data + offsets[7] + uint64_t(i) * sizeof n, sizeof n);
    // A negative value tells the tree walk how many nodes to skip. In a tree of 10 nodes, node 7
    // may hold -3, which lands exactly on the end, but -4 would step past it.
    if (n.i >= h.polyCount || n.i < -(h.bvNodeCount - i)) return no("a bounding-volume node is out of range");
  }
  for (int i = 0; i < h.offMeshConCount; ++i) {
    dtOffMeshConnection c;
    std::memcpy(&c, data + offsets[8] + uint64_t(i) * sizeof c, sizeof c);
    if (c.poly >= h.polyCount || !std::isfinite(c.rad)) return no("an off-mesh connection is out of range");
    for (float f : c.pos)
      if (!std::isfinite(f)) return no("an off-mesh connection is not finite");
  }
  return true;
}

// Reads in the machine's own byte order, which is also how bake() writes the header; memcpy allows
// any alignment.
uint64_t le64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
uint32_t le32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The collider's nearest marker decides: an `ignore` marker below the source keeps it out.
bool includedBy(const Collider* c) {
  // The walk starts at the collider's own object. A disabled marker is passed over and the search
  // goes on to the parents; with no enabled marker up to the root, the collider stays out.
  for (const Transform* t = c->transform(); t; t = t->parent())
    if (auto* m = t->gameObject()->getComponent<NavMeshSource>(); m && m->enabled()) return !m->ignore;
  return false;
}

}  // namespace

// Sized once to kMaxPath, because the searches write straight into this buffer and pass that same
// limit.
NavWorld::NavWorld() { pathBuf_.resize(kMaxPath); }

NavWorld::~NavWorld() {
  // Agents go first: taking them out of the crowd needs the crowd that clearMesh() frees.
  clearAgents();
  clearMesh();
}

void NavWorld::sceneLoaded(Scene&) { NavMesh::bakeScene(); }

void NavWorld::shutdown() {
  clearAgents();
  clearMesh();
}

BZ_SYSTEM(NavWorld);

// ---- mesh -----------------------------------------------------------------------------------

void NavWorld::gatherGeometry(std::vector<float>& verts, std::vector<int>& tris,
                              const std::vector<std::string>& ignorePaths) {
  // Gathering goes in two steps: pick the colliders, then turn them into triangles.
  std::vector<Collider*> cols;
  // Sources can be nested. A collider below a marked house and a marked floor inside it is found
  // from both, but must be baked once.
  std::unordered_set<Collider*> seen;
  std::vector<const Transform*> ignored;
  for (const std::string& path : ignorePaths) {
    if (GameObject* o = World::get().findByPath(path)) ignored.push_back(&o->transform());
    else logWarning("navigation mesh settings: nothing at \"" + path + "\" to leave out");
  }
  auto isIgnored = [&](const Collider* c) {
    // A listed path leaves out the object itself and everything below it.
    for (const Transform* t : ignored)
      if (c->transform() == t || c->transform()->isChildOf(t)) return true;
    return false;
  };
  World::get().visit([&](GameObject* o) {
    if (!o->activeInHierarchy()) return true;
    auto* src = o->getComponent<NavMeshSource>();
    if (!src || !src->enabled() || src->ignore) return true;
    for (Collider* c : o->getComponentsInChildren<Collider>()) {
      if (!c->enabled() || c->isTrigger || dynamic_cast<CharacterController*>(c)) continue;
      if (c->attachedRigidbody()) continue;
      if (!includedBy(c) || isIgnored(c) || !seen.insert(c).second) continue;
      std::string why;
      if (!c->sizeValid(why)) continue;   // physics logs it
      cols.push_back(c);
    }
    return true;
  });
  std::vector<Vec3> v;
  std::vector<int> idx;
  // All colliders add to one shared vertex list and one shared index list.
  for (Collider* c : cols) c->appendTriangles(v, idx);
  // Recast wants a flat float array: vertex 2 ends up at positions 6, 7 and 8.
  verts.resize(v.size() * 3);
  for (size_t i = 0; i < v.size(); ++i) {
    verts[i * 3] = v[i].x;
    verts[i * 3 + 1] = v[i].y;
    verts[i * 3 + 2] = v[i].z;
  }
  tris = std::move(idx);
}

// Runs Recast from triangles to polygon mesh, then packs the result as one Detour tile into
// `data`. It touches no member, so a failure here leaves the current mesh alone; bake() decides
// what happens to it. `error` names the step that failed.
bool NavWorld::build(const NavMeshBuildSettings& s, const std::vector<float>& verts, const std::vector<int>& tris,
                     std::vector<unsigned char>& data, std::string& error) {
  const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
  if (nt == 0) { error = "no triangles"; return false; }
  rcConfig cfg;
  // Fields not set below stay zero, among them the border and tile sizes: the whole scene is one
  // tile.
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Recast counts in cells. Height and radius round up and climb rounds down, so rounding does not
  // let an agent through where it would not fit. The defaults give 18 cells of height, 4 of climb
  // and 2 of radius; a climb of 0.45 would still give 4.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(s.edgeMaxLen / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings give the side of a square and Recast wants an area in cells: 8 becomes 64, and 20
  // becomes 400.
  cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = std::clamp(s.vertsPerPoly, 3, DT_VERTS_PER_POLYGON);
  // The sample distance is given in cells and passed on in world units: 6 cells of 0.15 make 0.9.
  // Values below 0.9 turn the extra height sampling off.
  cfg.detailSampleDist = s.detailSampleDist < 0.9f ? 0 : cfg.cs * s.detailSampleDist;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Multiplied as double, since the product of two ints could overflow. The limit of 64 million
  // cells is, for example, 8000 x 8000, or 1200 units square at the default cell size.
  if (cfg.width <= 0 || cfg.height <= 0 || double(cfg.width) * cfg.height > 64e6) {
    error = "the marked geometry spans a grid of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells";
    return false;
  }

  // False switches off Recast's own logging and timers; failures are reported through `error`.
  rcContext ctx(false);
  // Owns the intermediate results and frees them on every return below. The free functions accept
  // null, so leaving halfway is covered too.
  struct Scratch {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~Scratch() {
      rcFreeHeightField(hf);
      rcFreeCompactHeightfield(chf);
      rcFreeContourSet(cset);
      rcFreePolyMesh(pmesh);
      rcFreePolyMeshDetail(dmesh);
    }
  } k;
  k.hf = rcAllocHeightfield();
  if (!k.hf || !rcCreateHeightfield(&ctx, *k.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "heightfield";
    return false;
  }
  // Zero means not walkable. The next call marks just the triangles within the slope limit;
  // steeper ones are still rasterised and so block the way as walls.
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *k.hf, cfg.walkableClimb)) {
    error = "rasterising";
    return false;
  }
  // The order matters: this filter can make spans walkable, such as low steps within the climb
  // height, while the next two take away spans at ledges and under low ceilings. Run later, it
  // could bring back what they removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *k.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *k.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *k.hf);
  k.chf = rcAllocCompactHeightfield();
  if (!k.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *k.hf, *k.chf)) {
    error = "compact heightfield";
    return false;
  }
  // The walkable area shrinks by the agent's radius first, so that the centre of an agent may go
  // right up to the edge of the mesh. The distance field has to follow this, and the regions are
  // grown from that field.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *k.chf) || !rcBuildDistanceField(&ctx, *k.chf) ||
      !rcBuildRegions(&ctx, *k.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "regions";
    return false;
  }
  k.cset = rcAllocContourSet();
  if (!k.cset || !rcBuildContours(&ctx, *k.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *k.cset)) {
    error = "contours";
    return false;
  }
  k.pmesh = rcAllocPolyMesh();
  if (!k.pmesh || !rcBuildPolyMesh(&ctx, *k.cset, cfg.maxVertsPerPoly, *k.pmesh)) {
    error = "polygons";
    return false;
  }
  k.dmesh = rcAllocPolyMeshDetail();
  if (!k.dmesh || !rcBuildPolyMeshDetail(&ctx, *k.pmesh, *k.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *k.dmesh)) {
    error = "detail mesh";
    return false;
  }
  if (k.pmesh->npolys == 0) {
    error = "no walkable surface";
    return false;
  }
  // Polygons store vertex indices in 16 bits, with 0xffff reserved for an unused corner.
  if (k.pmesh->nverts >= 0xffff) {
    error = "too many vertices for one tile";
    return false;
  }
  // The default query filter skips polygons whose flags are zero, so without this step no search
  // would find anything.
  for (int i = 0; i < k.pmesh->npolys; ++i) k.pmesh->flags[i] = k.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof p);
  p.verts = k.pmesh->verts;
  p.vertCount = k.pmesh->nverts;
  p.polys = k.pmesh->polys;
  p.polyAreas = k.pmesh->areas;
  p.polyFlags = k.pmesh->flags;
  p.polyCount = k.pmesh->npolys;
  p.nvp = k.pmesh->nvp;
  p.detailMeshes = k.dmesh->meshes;
  p.detailVerts = k.dmesh->verts;
  p.detailVertsCount = k.dmesh->nverts;
  p.detailTris = k.dmesh->tris;
  p.detailTriCount = k.dmesh->ntris;
  // These three are in world units, unlike the cell counts given to Recast above.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, k.pmesh->bmin);
  rcVcopy(p.bmax, k.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* out = nullptr;
  int outSize = 0;
  if (!dtCreateNavMeshData(&p, &out, &outSize)) {
    error = "detour data";
    return false;
  }
  // Copied into a vector because bake() uses the bytes twice, for loading and for the cache file.
  // Detour allocated `out`, so dtFree must release it.
  data.assign(out, out + outSize);
  dtFree(out);
  return true;
}

// Takes tile data from a fresh build or a checked cache file and sets up everything that depends
// on it. The old mesh goes first, so after a failure there is no mesh at all.
bool NavWorld::loadData(const std::vector<unsigned char>& data) {
  clearMesh();
  // DT_TILE_FREE_DATA makes the mesh free this buffer with dtFree, so it must come from dtAlloc
  // and cannot be the caller's vector.
  auto* buf = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
  std::memcpy(buf, data.data(), data.size());
  mesh_ = dtAllocNavMesh();
  if (dtStatusFailed(mesh_->init(buf, int(data.size()), DT_TILE_FREE_DATA))) {
    // The mesh takes over the buffer only when init succeeds, so here it is still ours to free.
    dtFree(buf);
    dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  // The second argument is the number of search nodes; a search that runs out of them ends with
  // the best partial path found so far.
  query_->init(mesh_, 4096);
  filter_ = new dtQueryFilter();
  crowd_ = dtAllocCrowd();
  // Room for 128 agents; further ones are turned away in place(). The radius given here is the
  // upper limit to which applyParams() and place() clamp.
  crowd_->init(128, maxAgentRadius_, mesh_);
  // Agents that were waiting for a mesh are placed at the next update.
  for (NavMeshAgent* a : agents_.walk()) a->triedVersion_ = 0;
  return true;
}

void NavWorld::clearMesh() {
  // The indices belong to the crowd about to be freed. The agents stay in the list, so update()
  // can place them on the next mesh.
  for (NavMeshAgent* a : agents_.walk()) {
    a->idx_ = -1;
    a->hasPath_ = false;
  }
  // The crowd and the query both point to the mesh and are therefore freed before it.
  if (crowd_) dtFreeCrowd(crowd_);
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
  delete filter_;
  crowd_ = nullptr;
  query_ = nullptr;
  mesh_ = nullptr;
  filter_ = nullptr;
}

// Leaves either a complete mesh or none. The cache is tried first; a bad cache file costs a
// warning and a new build, not a failure.
bool NavWorld::bake(const NavMeshBuildSettings& s) {
  std::vector<float> verts;
  std::vector<int> tris;
  gatherGeometry(verts, tris, s.ignore);
  lastFromCache = false;
  lastCacheFile.clear();
  if (tris.empty()) {
    clearMesh();
    return false;
  }
  uint64_t h = contentHash(s, verts, tris);
  char name[64];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(h));
  std::filesystem::path file = std::filesystem::path(cacheDir) / name;
  lastCacheFile = file.string();

  // A cached mesh of the same input is used as it is, once its checksum and every count and
  // index in it have been checked; anything else is baked afresh (and the file replaced).
  {
    std::string bytes, why;
    // The last argument receives the reader's reason when reading fails; the checks below set
    // their own reasons in the same string.
    const ReadResult r = readBounded(file.string(), bytes, ReadLimits{kMaxCacheBytes, false}, &why);
    if (r == ReadResult::Ok) {
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
      // The length test must come first, as the others read fixed header positions: magic at 0,
      // version at 4, hash at 8, payload size at 16, checksum at 24. Comparing the stored hash
      // also catches a file that lies under the wrong name.
      if (bytes.size() < kCacheHeaderBytes || le32(b) != kCacheMagic || le32(b + 4) != kCacheVersion || le64(b + 8) != h)
        why = "is not a cache of this mesh";
      else if (le64(b + 16) != bytes.size() - kCacheHeaderBytes)
        why = "has the wrong size";
      else if (fnv(kFnvStart, b + kCacheHeaderBytes, bytes.size() - kCacheHeaderBytes) != le64(b + 24))
        why = "fails its checksum";
      else if (tileDataSound(b + kCacheHeaderBytes, bytes.size() - kCacheHeaderBytes, why)) {
        std::vector<unsigned char> data(b + kCacheHeaderBytes, b + bytes.size());
        if (loadData(data)) {
          ++cacheLoads;
          lastFromCache = true;
          return true;
        }
        why = "was refused by the navigation library";
      }
    }
    // A missing file is the ordinary case for new input and gives no warning.
    if (r != ReadResult::Missing) logWarning("navigation mesh: cache file " + file.string() + " " + why + "; baking afresh");
  }

  // Only the build is timed; gathering the geometry, loading and writing the file are left out.
  auto t0 = std::chrono::steady_clock::now();
  std::vector<unsigned char> data;
  std::string error;
  bool ok = build(s, verts, tris, data, error);
  lastBakeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!ok) {
    logWarning("navigation mesh: bake failed (" + error + ")");
    clearMesh();
    return false;
  }
  ++bakes;
  if (!loadData(data)) {
    logWarning("navigation mesh: Detour refused the baked data");
    return false;
  }
  // Written whole to a temporary file of this process and renamed, so a reader never sees half
  // a mesh and two processes baking the same mesh at once do not collide.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The 32 header bytes are two 32-bit words followed by three 64-bit words, matching the
  // positions read above.
  std::string bytes(kCacheHeaderBytes, '\0');
  const uint32_t hdr[2] = {kCacheMagic, kCacheVersion};
  const uint64_t words[3] = {h, uint64_t(data.size()), fnv(kFnvStart, data.data(), data.size())};
  std::memcpy(bytes.data(), hdr, sizeof hdr);
  std::memcpy(bytes.data() + 8, words, sizeof words);
  bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
  std::string err;
  // A failed write is only logged: the mesh is already in use, and the next bake of the same input
  // has to build it again.
  if (!writeFileAtomic(file.string(), bytes, &err)) logWarning("navigation mesh: could not write the cache file: " + err);
  return true;
}

int NavWorld::polygonCount() const {
  if (!mesh_) return 0;
  int n = 0;
  for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
    // The cast picks the public const overload of getTile. Slots without a header hold no tile.
    const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh_)->getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

// ---- queries --------------------------------------------------------------------------------

bool NavWorld::nearest(const Vec3& p, const Vec3& half, unsigned int& ref, Vec3& onMesh) const {
  ref = 0;
  // One test covers all three coordinates, since a NaN or an infinity in any of them makes the sum
  // non-finite.
  if (!query_ || !std::isfinite(p.x + p.y + p.z)) return false;
  float pt[3];
  // Detour also reports success when the box holds no polygon and then leaves the reference 0, so
  // both are tested.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &half.x, filter_, &ref, pt)) || !ref) return false;
  onMesh = {pt[0], pt[1], pt[2]};
  return true;
}

// Works in two stages: a search for the chain of polygons, then a straight path through it that
// keeps just the start, the turning points and the end.
bool NavWorld::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
  corners.clear();
  unsigned int a, b;
  Vec3 pa, pb;
  if (!nearest(from, kTargetExtents, a, pa) || !nearest(to, kTargetExtents, b, pb)) return false;
  int n = 0;
  dtStatus st = query_->findPath(a, b, &pa.x, &pb.x, filter_, pathBuf_.data(), &n, kMaxPath);
  // For a goal that cannot be reached, Detour still succeeds with a path to the nearest polygon it
  // got to. Comparing the last polygon with the goal's tells the two apart, and also refuses a
  // path cut off at kMaxPath.
  if (dtStatusFailed(st) || n == 0 || pathBuf_[n - 1] != b) return false;
  std::vector<float> straight(kMaxPath * 3);
  int ns = 0;
  query_->findStraightPath(&pa.x, &pb.x, pathBuf_.data(), n, straight.data(), nullptr, nullptr, &ns, kMaxPath);
  for (int i = 0; i < ns; ++i) corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  return !corners.empty();
}

// ---- agents ---------------------------------------------------------------------------------

void NavWorld::addAgent(NavMeshAgent* a) {
  if (!agents_.add(a, a->live_)) return;
  a->idx_ = -1;
  a->triedVersion_ = 0;
  // Placed at the next update (or by setDestination), once the scene's own mesh is in.
}

void NavWorld::removeAgent(NavMeshAgent* a) {
  // Disabling and then destroying an agent can both lead here; once it has left the list, the
  // second call does nothing.
  if (!a->live_.listedIn(agents_)) return;
  a->live_.leave();
  if (a->idx_ >= 0 && crowd_) crowd_->removeAgent(a->idx_);
  a->idx_ = -1;
  a->hasPath_ = false;
  a->arrived_ = false;
}

void NavWorld::clearAgents() {
  for (NavMeshAgent* a : agents_.walk()) {
    if (a->idx_ >= 0 && crowd_) crowd_->removeAgent(a->idx_);
    a->idx_ = -1;
    a->hasPath_ = false;
  }
  agents_.clear();
}

// Passes changed fields on to the crowd. It runs for every placed agent on each update, so it
// returns early when nothing differs from what was last applied.
void NavWorld::applyParams(NavMeshAgent* a) {
  if (a->idx_ < 0) return;
  // Stopping and arriving both work through a speed limit of zero: the path is kept, and the agent
  // moves on once the limit is lifted.
  float maxSpeed = (a->isStopped || a->arrived_) ? 0.0f : std::max(0.0f, a->speed);
  if (maxSpeed == a->appliedSpeed_ && a->acceleration == a->appliedAccel_ && a->radius == a->appliedRadius_ &&
      a->height == a->appliedHeight_)
    return;
  // Starts from the current parameters so that the avoidance and steering options set in place()
  // are kept.
  dtCrowdAgentParams p = crowd_->getAgent(a->idx_)->params;
  p.maxSpeed = maxSpeed;
  p.maxAcceleration = std::max(0.0f, a->acceleration);
  p.radius = std::clamp(a->radius, 0.01f, maxAgentRadius_);
  p.height = std::max(0.01f, a->height);
  // Both ranges grow with the agent: a clamped radius of 0.5 looks 6 units around for neighbours
  // and 15 ahead to shorten the path.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  crowd_->updateAgentParameters(a->idx_, &p);
  // The raw field values are remembered, not the clamped ones, because the test above compares raw
  // fields; only the speed is stored as applied.
  a->appliedSpeed_ = maxSpeed;
  a->appliedAccel_ = a->acceleration;
  a->appliedRadius_ = a->radius;
  a->appliedHeight_ = a->height;
}

// Adds the agent to the crowd at the mesh point nearest to its object, without a path. Callers
// make sure it has no index yet, or a second crowd agent would be created.
bool NavWorld::place(NavMeshAgent* a) {
  if (!crowd_) return false;
  // The object's origin sits baseOffset above the surface: at height 1.2 with an offset of 0.2,
  // the search is made around 1.0.
  Vec3 p = a->transform()->position() - Vec3(0, a->baseOffset, 0);
  unsigned int ref;
  Vec3 on;
  if (!nearest(p, kPlaceExtents, ref, on)) return false;
  dtCrowdAgentParams ap;
  std::memset(&ap, 0, sizeof ap);
  ap.radius = std::clamp(a->radius, 0.01f, maxAgentRadius_);
  ap.height = std::max(0.01f, a->height);
  ap.maxAcceleration = std::max(0.0f, a->acceleration);
  ap.maxSpeed = a->isStopped ? 0.0f : std::max(0.0f, a->speed);
  ap.collisionQueryRange = ap.radius * 12.0f;
  ap.pathOptimizationRange = ap.radius * 30.0f;
  ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
  ap.obstacleAvoidanceType = 3;
  ap.separationWeight = 2.0f;
  int idx = crowd_->addAgent(&on.x, &ap);
  // A negative index means that all the crowd's slots are taken.
  if (idx < 0) {
    logWarning("NavMeshAgent on " + a->gameObject()->path() + ": the crowd is full");
    return false;
  }
  a->idx_ = idx;
  a->appliedSpeed_ = ap.maxSpeed;
  a->appliedAccel_ = a->acceleration;
  a->appliedRadius_ = a->radius;
  a->appliedHeight_ = a->height;
  a->hasPath_ = false;
  a->arrived_ = false;
  a->offMeshLogged_ = false;
  // Read back from the crowd, so that the object takes the position on the mesh and not the one it
  // had before.
  const float* np = crowd_->getAgent(idx)->npos;
  if (a->updatePosition) a->transform()->setPosition(Vec3(np[0], np[1] + a->baseOffset, np[2]));
  // Recorded after the move above; otherwise update() would take this very move for one made from
  // outside and warp the agent.
  a->writtenVersion_ = a->transform()->version();
  a->writtenPosition_ = a->transform()->position();
  return true;
}

bool NavWorld::setDestination(NavMeshAgent* a, const Vec3& target, bool orNearest, float searchRadius) {
  if (!a->live_.listedIn(agents_) || !a->isActiveAndEnabled()) {
    logWarning("NavMeshAgent on " + a->gameObject()->path() + ": setDestination on an inactive agent");
    return false;
  }
  // Places the agent on demand, so a destination can be given right after enabling, before the
  // first update.
  if (a->idx_ < 0 && !place(a)) {
    if (!a->offMeshLogged_)
      logWarning("NavMeshAgent on " + a->gameObject()->path() + " is not on the navigation mesh at " +
                 vecText(a->transform()->position()));
    a->offMeshLogged_ = true;
    return false;
  }
  unsigned int endRef;
  Vec3 endPos;
  // The wide box is at least as wide as the normal one and no taller: a radius of 4 gives 4 to
  // each side, while a radius of 1 still gives 1.5.
  const Vec3 wide(std::max(searchRadius, kTargetExtents.x), kTargetExtents.y, std::max(searchRadius, kTargetExtents.z));
  if (!nearest(target, kTargetExtents, endRef, endPos) && !(orNearest && nearest(target, wide, endRef, endPos))) {
    // Once per agent until a destination works again: callers retry every frame.
    if (!a->destLogged_)
      logWarning("NavMeshAgent on " + a->gameObject()->path() + ": destination " + vecText(target) +
                 " is off the navigation mesh");
    a->destLogged_ = true;
    return false;
  }
  // The path is written straight into the crowd's agent. The crowd's own move request would be
  // queued and answered in later updates, while here the caller gets the result at once.
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->idx_);
  // A goal still on the polygon the current path ends in (a chase, asked again every frame):
  // the end of the path is moved along, no new search.
  if (a->hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0 &&
      ag->corridor.getLastPoly() == endRef && ag->corridor.moveTargetPosition(&endPos.x, query_, filter_)) {
    // The corridor may have adjusted the goal, so its own end point is read back and kept as the
    // destination.
    const float* t = ag->corridor.getTarget();
    dtVcopy(ag->targetPos, t);
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, query_, filter_);
    // Must be cleared before applyParams(), which would otherwise keep an agent that had arrived
    // at speed zero.
    a->arrived_ = false;
    a->destLogged_ = false;
    a->destination_ = Vec3(t[0], t[1], t[2]);
    applyParams(a);
    return true;
  }
  // The search starts from the polygon the agent stands on according to its corridor, so no lookup
  // by position is needed.
  dtPolyRef start = ag->corridor.getFirstPoly();
  int n = 0;
  dtStatus st = query_->findPath(start, endRef, ag->npos, &endPos.x, filter_, pathBuf_.data(), &n, kMaxPath);
  bool reached = n > 0 && pathBuf_[n - 1] == endRef;
  // A path that ends short is accepted in two cases: the caller takes the nearest reachable point,
  // or the path merely filled the buffer. In the remaining cases the old path stays untouched.
  if (dtStatusFailed(st) || n == 0 || (!reached && !orNearest && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL))) return false;
  if (!reached) {
    // Too long for the buffer: walk towards the end of what was found; the crowd replans. Or
    // the goal cannot be reached and the caller takes the nearest point that can.
    Vec3 closest = endPos;
    // Moves the goal to the point of the last found polygon that is closest to it. That point, not
    // the one asked for, becomes destination().
    query_->closestPointOnPoly(pathBuf_[n - 1], &endPos.x, &closest.x, nullptr);
    endPos = closest;
  }
  // reset() ties the corridor to the agent's position; setCorridor() then fills in only the
  // polygons and the goal.
  ag->corridor.reset(start, ag->npos);
  ag->corridor.setCorridor(&endPos.x, pathBuf_.data(), n);
  // The local boundary is about where the agent stands, not where it goes: it stays (the
  // crowd refreshes it as the agent moves), or a chase would query the neighbourhood each frame.
  ag->partial = false;
  // Together these fields describe a target that is already planned, with no request waiting, so
  // the next crowd step follows the path instead of searching again.
  ag->targetRef = pathBuf_[n - 1];
  dtVcopy(ag->targetPos, &endPos.x);
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0;
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  // Corners at once, so that remainingDistance is right before the next update.
  ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                          DT_CROWDAGENT_MAX_CORNERS, query_, filter_);
  a->hasPath_ = true;
  a->arrived_ = false;
  a->destLogged_ = false;
  a->destination_ = endPos;
  applyParams(a);
  return true;
}

// destination_ keeps its last value, so hasPath() tells whether it still counts. The speed limit
// follows at the next applyParams().
void NavWorld::resetPath(NavMeshAgent* a) {
  a->hasPath_ = false;
  a->arrived_ = false;
  if (a->idx_ >= 0 && crowd_) crowd_->resetMoveTarget(a->idx_);
}

bool NavWorld::warp(NavMeshAgent* a, const Vec3& p) {
  if (!crowd_ || !a->live_.listedIn(agents_)) return false;
  unsigned int ref;
  Vec3 on;
  // Checked before anything changes: when the target is off the mesh, the agent keeps its position
  // and its path.
  if (!nearest(p - Vec3(0, a->baseOffset, 0), kPlaceExtents, ref, on)) {
    logWarning("NavMeshAgent on " + a->gameObject()->path() + ": warp target " + vecText(p) +
               " is off the navigation mesh");
    return false;
  }
  // The agent is taken out and added anew at the target, which also drops its path and velocity.
  if (a->idx_ >= 0) crowd_->removeAgent(a->idx_);
  a->idx_ = -1;
  // Set even when updatePosition is false, because place() reads the position from the object.
  a->transform()->setPosition(on + Vec3(0, a->baseOffset, 0));
  return place(a);
}

Vec3 NavWorld::velocity(const NavMeshAgent* a) const {
  if (a->idx_ < 0 || !crowd_) return {0, 0, 0};
  const float* v = crowd_->getAgent(a->idx_)->vel;
  return {v[0], v[1], v[2]};
}

Vec3 NavWorld::steeringTarget(const NavMeshAgent* a) const {
  // Without a path the target is the object's own position, so a direction worked out from it is
  // zero.
  if (a->idx_ < 0 || !crowd_ || !a->hasPath_) return a->transform()->position();
  const dtCrowdAgent* ag = crowd_->getAgent(a->idx_);
  // The first corner is the next one to walk to; with none known, the end of the corridor stands
  // in.
  const float* p = ag->ncorners > 0 ? ag->cornerVerts : ag->corridor.getTarget();
  return {p[0], p[1], p[2]};
}

// Adds up the legs from the agent through the known corners. From (0, 0, 0) by (3, 0, 0) to an end
// at (3, 0, 4) that is 3 + 4 = 7. No path gives 0, the same as standing on the goal.
float NavWorld::remainingDistance(const NavMeshAgent* a) const {
  if (a->idx_ < 0 || !crowd_ || !a->hasPath_) return 0.0f;
  const dtCrowdAgent* ag = crowd_->getAgent(a->idx_);
  const float* prev = ag->npos;
  float d = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    d += dtVdist(prev, &ag->cornerVerts[i * 3]);
    prev = &ag->cornerVerts[i * 3];
  }
  // Past the known corners the rest is counted as a straight line (a lower bound).
  bool endKnown = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  // If the last corner (3, 0, 4) is not the end and the goal is (3, 0, 10), another 6 is added.
  if (!endKnown) d += dtVdist(prev, ag->corridor.getTarget());
  return d;
}

void NavWorld::update(float dt) {
  if (!crowd_) return;
  for (NavMeshAgent* a : agents_.walk()) {
    if (a->idx_ < 0) {
      uint64_t v = a->transform()->version();
      // An agent that found no mesh is tried again only after its transform has changed, which
      // spares a search every frame.
      if (v == a->triedVersion_) continue;
      a->triedVersion_ = v;
      if (!place(a) && !a->offMeshLogged_) {
        logWarning("NavMeshAgent on " + a->gameObject()->path() + " is not on the navigation mesh at " +
                   vecText(a->transform()->position()));
        a->offMeshLogged_ = true;
      }
      // Parameters were just set by place(), so a newly placed agent needs nothing more before the
      // crowd step.
      continue;
    }
    if (a->updatePosition && a->transform()->version() != a->writtenVersion_ &&
        glm::length(a->transform()->position() - a->writtenPosition_) <= 1e-4f) {
      // Only turned (an enemy facing her target): the crowd agent is where it was.
      a->writtenVersion_ = a->transform()->version();
    }
    if (a->updatePosition && a->transform()->version() != a->writtenVersion_) {
      // Moved by someone else: continue from there.
      bool had = a->hasPath_;
      // warp() drops the path, so whether there was one is noted first and the goal is asked for
      // again afterwards.
      Vec3 dest = a->destination_;
      Vec3 pos = a->transform()->position();
      if (warp(a, pos) && had) setDestination(a, dest);
      // The index is lost only if placing failed after the removal. If the new position was off
      // the mesh, the agent is still in the crowd at its old place, and the loop below puts the
      // object back there.
      if (a->idx_ < 0) continue;
    }
    // Worked out anew on each update, so a goal or stopping distance that changes sets the agent
    // moving again. The floor of 0.02 is for a stoppingDistance of 0, which would hardly be met
    // exactly.
    a->arrived_ = a->hasPath_ && remainingDistance(a) <= std::max(a->stoppingDistance, 0.02f);
    applyParams(a);
  }
  auto t0 = std::chrono::steady_clock::now();
  // With a dt of zero the crowd stands still, though positions are still written back below.
  if (dt > 0) crowd_->update(dt, nullptr);
  lastCrowdSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (NavMeshAgent* a : agents_.walk()) {
    if (a->idx_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a->idx_);
    Transform& t = *a->transform();
    if (a->updatePosition) t.setPosition(Vec3(ag->npos[0], ag->npos[1] + a->baseOffset, ag->npos[2]));
    if (a->updateRotation && dt > 0) {
      float vx = ag->vel[0], vz = ag->vel[2];
      // Compares squares: 0.01 means a speed of 0.1. Below that the direction of movement is too
      // unsteady to turn towards.
      if (vx * vx + vz * vz > 0.01f) {
        float cur = t.eulerAngles().y;
        // With x as the first argument, moving along +z gives 0 degrees and along +x gives 90.
        float want = glm::degrees(std::atan2(vx, vz));
        float delta = deltaAngle(cur, want);
        // At 120 degrees per second and a dt of 1/60 the step is 2 degrees, so a turn from 0
        // towards 90 reaches 2 in this frame.
        float stepDeg = a->angularSpeed * dt;
        float yaw = cur + std::clamp(delta, -stepDeg, stepDeg);
        // Only the yaw is kept; any pitch or roll the object had is set to zero.
        t.setRotation(quatFromEuler(Vec3(0, yaw, 0)));
      }
    }
    // Taken after both writes, so that the next update sees only changes made by others.
    a->writtenVersion_ = t.version();
    a->writtenPosition_ = t.position();
  }
}

}  // namespace bz
