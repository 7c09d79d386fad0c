#pragma once
// Navigation runtime behind NavMesh and NavMeshAgent (engine internal).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/live_list.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace bz {

class NavMeshAgent;

// The navigation service: bakes the mesh when a scene has loaded and moves the live agents
// after Update. Reached with World::get().system<NavWorld>().
class NavWorld : public EngineSystem {
 public:
  NavWorld();
  ~NavWorld() override;

  const char* systemName() const override { return "navigation"; }
  SystemOrder order() const override { return SystemOrder::Navigation; }
  void sceneLoaded(Scene&) override;
  void afterUpdate(float dt) override { update(dt); }
  void shutdown() override;

  // Mesh.
  bool bake(const NavMeshBuildSettings& s);
  void clearMesh();
  bool ready() const { return mesh_ != nullptr; }
  // Collects the marked geometry of the scene (world space).
  // The solid colliders of active NavMeshSource geometry, leaving out what lies under the
  // objects at `ignorePaths`.
  static void gatherGeometry(std::vector<float>& verts, std::vector<int>& tris,
                             const std::vector<std::string>& ignorePaths = {});
  // Builds Detour mesh data from triangles; false with `error` when Recast gives nothing.
  static bool build(const NavMeshBuildSettings& s, const std::vector<float>& verts, const std::vector<int>& tris,
                    std::vector<unsigned char>& data, std::string& error);
  bool loadData(const std::vector<unsigned char>& data);

  // Queries.
  bool nearest(const Vec3& p, const Vec3& halfExtents, unsigned int& ref, Vec3& onMesh) const;
  bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
  int polygonCount() const;

  // Agents: the live ones, in the order they were shown.
  void addAgent(NavMeshAgent* a);
  void removeAgent(NavMeshAgent* a);
  bool setDestination(NavMeshAgent* a, const Vec3& target, bool orNearest = false, float searchRadius = 0.0f);
  void resetPath(NavMeshAgent* a);
  bool warp(NavMeshAgent* a, const Vec3& p);
  Vec3 velocity(const NavMeshAgent* a) const;
  float remainingDistance(const NavMeshAgent* a) const;
  Vec3 steeringTarget(const NavMeshAgent* a) const;
  void update(float dt);
  void clearAgents();

  // Cache and counters.
  std::string cacheDir;
  int bakes = 0, cacheLoads = 0;
  bool lastFromCache = false;
  double lastBakeSeconds = 0;
  double lastCrowdSeconds = 0;   // inside DetourCrowd's update, last frame
  std::string lastCacheFile;

 private:
  bool place(NavMeshAgent* a);
  void applyParams(NavMeshAgent* a);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  dtQueryFilter* filter_ = nullptr;
  LiveList<NavMeshAgent> agents_;
  std::vector<unsigned int> pathBuf_;
  float maxAgentRadius_ = 2.0f;
};

}  // namespace bz
