#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"

namespace bz {

// Bake parameters, kept in a scene's "settings" under "navmesh" (any subset of the names).
struct NavMeshBuildSettings {
  float cellSize = 0.15f;
  float cellHeight = 0.1f;
  float agentHeight = 1.8f;
  float agentRadius = 0.3f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float regionMinSize = 8.0f;
  float regionMergeSize = 20.0f;
  float edgeMaxLen = 12.0f;
  float edgeMaxError = 1.3f;
  int vertsPerPoly = 6;
  float detailSampleDist = 6.0f;
  float detailSampleMaxError = 1.0f;
  // Object paths whose colliders stay out of the bake, like a door marked `ignore`, for a
  // scene that needs a doorway walkable that other scenes keep shut.
  std::vector<std::string> ignore;
  // Reads what is present; wrong values are logged and keep their defaults.
  void read(const nlohmann::json& j);
};

struct NavMeshHit {
  Vec3 position{0, 0, 0};
  float distance = 0.0f;
  bool hit = false;
};

// The navigation mesh of the loaded scene, baked when the scene loads from the colliders
// below NavMeshSource markers (cached on disk by the content of that input), and queries on it.
class NavMesh {
 public:
  // Nearest point on the mesh within maxDistance of `source`.
  static bool samplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance);
  // Corner points of the shortest path; false when either end is off the mesh or the goal
  // cannot be reached.
  static bool calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
  static bool hasMesh();
  static int polygonCount();

  // Bakes (or loads from the cache) the active scene's mesh with the given settings.
  // False, with the old mesh cleared, when the scene marks no geometry or the bake fails.
  static bool bake(const NavMeshBuildSettings& settings);
  // Bakes with the settings of the loaded scene.
  static bool bakeScene();
  static void clear();

  // Where baked meshes are cached: BELZORA_NAVMESH_CACHE, else a folder in the data folder.
  static void setCacheDirectory(const std::string& dir);
  static std::string cacheDirectory();
  // Counters: real bakes and cache loads since start; how the last mesh came about.
  static int bakeCount();
  static int cacheLoadCount();
  static bool lastFromCache();
  static double lastBakeSeconds();        // time spent in Recast and Detour building the last mesh
  static std::string lastCacheFile();
};

}  // namespace bz
