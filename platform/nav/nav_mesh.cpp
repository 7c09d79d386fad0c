/*
 * Front for the world's NavWorld system: queries, baking and statistics go through nav() and give
 * an empty answer (false, 0, an empty string) when there is no such system. bakeScene reads the
 * "navmesh" entry of the scene settings into a NavMeshBuildSettings and passes it to bake, which
 * sets the cache directory before it starts. The override for that directory is the one piece of
 * state kept here.
 */
#include "platform/nav/nav_mesh.h"

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_world.h"

namespace bz {

namespace {
NavWorld* nav() { return World::get().system<NavWorld>(); }
}  // namespace

// Keys that are absent or invalid keep the value already held, so a scene may list just what
// differs from the defaults. Null is accepted without a warning.
void NavMeshBuildSettings::read(const nlohmann::json& j) {
  if (!j.is_object()) {
    if (!j.is_null()) logWarning("navigation mesh settings: expected an object");
    return;
  }
  auto num = [&](const char* key, float& out, float lo) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Written as a negated >= so that NaN is refused too.
    if (!it->is_number() || !(it->get<float>() >= lo)) {
      logWarning(std::string("navigation mesh settings: \"") + key + "\" must be a number of at least " + std::to_string(lo));
      return;
    }
    out = it->get<float>();
  };
  num("cellSize", cellSize, 0.01f);
  num("cellHeight", cellHeight, 0.01f);
  num("agentHeight", agentHeight, 0.05f);
  num("agentRadius", agentRadius, 0.0f);
  num("agentMaxClimb", agentMaxClimb, 0.0f);
  num("agentMaxSlope", agentMaxSlope, 0.0f);
  num("regionMinSize", regionMinSize, 0.0f);
  num("regionMergeSize", regionMergeSize, 0.0f);
  num("edgeMaxLen", edgeMaxLen, 0.0f);
  num("edgeMaxError", edgeMaxError, 0.1f);
  num("detailSampleDist", detailSampleDist, 0.0f);
  num("detailSampleMaxError", detailSampleMaxError, 0.0f);
  // Read through a float because num takes one; the fraction is cut off, so 6.9 gives 6.
  float vpp = float(vertsPerPoly);
  num("vertsPerPoly", vpp, 3.0f);
  vertsPerPoly = int(vpp);
  if (auto it = j.find("ignore"); it != j.end()) {
    if (!it->is_array()) {
      logWarning("navigation mesh settings: \"ignore\" must be a list of object paths");
    } else {
      ignore.clear();
      for (const auto& e : *it) {
        if (e.is_string()) ignore.push_back(e.get<std::string>());
        else logWarning("navigation mesh settings: \"ignore\" holds a value that is not an object path");
      }
    }
  }
}

bool NavMesh::samplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance) {
  hit = NavMeshHit{};
  if (!(maxDistance > 0)) return false;
  unsigned int ref;
  Vec3 on;
  Vec3 half(maxDistance, maxDistance, maxDistance);
  NavWorld* w = nav();
  if (!w || !w->nearest(source, half, ref, on)) return false;
  // The search box reaches further at its corners than maxDistance: with 2, a point offset by
  // (1.5, 1.5, 0) lies inside the box but about 2.12 away and is refused.
  float d = glm::length(on - source);
  if (d > maxDistance) return false;
  hit.position = on;
  hit.distance = d;
  hit.hit = true;
  return true;
}

bool NavMesh::calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
  NavWorld* w = nav();
  return w && w->findPath(from, to, corners);
}

bool NavMesh::hasMesh() {
  NavWorld* w = nav();
  return w && w->ready();
}
int NavMesh::polygonCount() {
  NavWorld* w = nav();
  return w ? w->polygonCount() : 0;
}

bool NavMesh::bake(const NavMeshBuildSettings& settings) {
  NavWorld* w = nav();
  if (!w) return false;
  // Looked up again at each bake, so a directory set later takes effect from the next one.
  w->cacheDir = cacheDirectory();
  return w->bake(settings);
}

// Uses the settings of the scene last switched in, so run it after the switch; with no "navmesh"
// entry the defaults apply.
bool NavMesh::bakeScene() {
  NavMeshBuildSettings s;
  const nlohmann::json& settings = sceneSettings();
  if (settings.is_object())
    if (auto it = settings.find("navmesh"); it != settings.end()) s.read(*it);
  return bake(s);
}

void NavMesh::clear() {
  if (NavWorld* w = nav()) w->clearMesh();
}

namespace {
std::string& cacheOverride() {
  static std::string dir;
  return dir;
}
}  // namespace

void NavMesh::setCacheDirectory(const std::string& dir) { cacheOverride() = dir; }

// First match wins: the override, the environment variable if not empty, a folder under the app's
// data path, then the system's temporary folder. Setting an empty override brings the later
// choices back.
std::string NavMesh::cacheDirectory() {
  if (!cacheOverride().empty()) return cacheOverride();
  if (const char* env = std::getenv("BELZORA_NAVMESH_CACHE"); env && *env) return env;
  const std::string& data = App::persistentDataPath();
  if (!data.empty()) return (std::filesystem::path(data) / "navmesh_cache").string();
  return (std::filesystem::temp_directory_path() / "belzora_navmesh_cache").string();
}

int NavMesh::bakeCount() {
  NavWorld* w = nav();
  return w ? w->bakes : 0;
}
int NavMesh::cacheLoadCount() {
  NavWorld* w = nav();
  return w ? w->cacheLoads : 0;
}
bool NavMesh::lastFromCache() {
  NavWorld* w = nav();
  return w && w->lastFromCache;
}
double NavMesh::lastBakeSeconds() {
  NavWorld* w = nav();
  return w ? w->lastBakeSeconds : 0.0;
}
std::string NavMesh::lastCacheFile() {
  NavWorld* w = nav();
  return w ? w->lastCacheFile : std::string();
}

}  // namespace bz
