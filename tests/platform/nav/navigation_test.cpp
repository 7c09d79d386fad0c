/*
 * Bakes navigation meshes from fixture scenes and checks path queries, walking agents, the bake
 * cache and the driver's movement commands against them. NavTest gives each test an empty cache
 * directory, so the first load of a scene with geometry bakes and a repeat load can read the file
 * back. A goal is accepted or refused within the call, but walking happens in frames(), so tests
 * set a goal, step, then compare positions. The last test edits cache files byte by byte and
 * depends on their exact layout.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

#include "../physics/physics_fixture.h"
#include "platform/runner/driver.h"
#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"

using namespace bz;
namespace fs = std::filesystem;

class NavTest : public PhysicsTest {
 protected:
  // Counts lines, not occurrences, for checks that a message was logged exactly once.
  static int countLog(const std::string& needle) {
    int n = 0;
    for (const std::string& l : Log::lines())
      if (l.find(needle) != std::string::npos) ++n;
    return n;
  }
  void SetUp() override {
    PhysicsTest::SetUp();
    // The process id and test name keep test runs going on side by side out of each other's files.
    cacheDir = fs::temp_directory_path() / ("bz_navcache_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have left files here, which would turn an expected
    // bake into a cache load.
    fs::remove_all(cacheDir);
    NavMesh::setCacheDirectory(cacheDir.string());
  }
  void TearDown() override {
    PhysicsTest::TearDown();
    NavMesh::clear();
    NavMesh::setCacheDirectory("");
    // Removed after the cache setting no longer points at it.
    fs::remove_all(cacheDir);
  }
  // Looked up on each call, because load() builds the scene anew and an older pointer would
  // dangle.
  NavMeshAgent* enemy() { return obj("Enemy")->getComponent<NavMeshAgent>(); }
  Vec3 at(const char* path) { return obj(path)->transform().position(); }
  fs::path cacheDir;
};

TEST_F(NavTest, AgentWalksAroundAWallToItsGoalAndStopsWithinStoppingDistance) {
  load("NavHouse");
  ASSERT_TRUE(NavMesh::hasMesh());
  NavMeshAgent* a = enemy();
  // An agent joins the mesh during a frame, so one has to pass before it can take a destination.
  frames(1);
  const Vec3 goal = at("Goal");
  ASSERT_TRUE(a->setDestination(goal));
  EXPECT_TRUE(a->hasPath());
  // The path is worked out inside setDestination, with nothing left pending for a later frame.
  EXPECT_FALSE(a->pathPending());
  // The wall is between them: the way round through the gap at x > 6 is much longer.
  EXPECT_GT(a->remainingDistance(), glm::length(goal - at("Enemy")) + 4.0f);

  float maxX = -100;
  bool crossedThroughWall = false;
  float prevZ = at("Enemy").z;
  // 1200 frames, which is 20 seconds of game time.
  for (int i = 0; i < 60 * 20; ++i) {
    frames(1);
    Vec3 p = at("Enemy");
    maxX = std::max(maxX, p.x);
    // The wall lies along z = 0. A change of sign in z between two frames is a crossing, and at x
    // below 6 it did not go through the gap.
    if ((prevZ < 0) != (p.z < 0) && p.x < 6.0f) crossedThroughWall = true;
    prevZ = p.z;
  }
  Vec3 p = at("Enemy");
  EXPECT_FALSE(crossedThroughWall);
  EXPECT_GT(maxX, 6.0f);
  // Height is left out, since stopping distance is measured here along the floor.
  EXPECT_LE(glm::length(Vec3(p.x - goal.x, 0, p.z - goal.z)), a->stoppingDistance + 0.1f);
  EXPECT_LE(a->remainingDistance(), a->stoppingDistance + 0.01f);
  EXPECT_LT(glm::length(a->velocity()), 0.05f);
  // Arriving does not drop the path, so hasPath() alone cannot tell walking from having arrived.
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(p.y, 0.0f, 0.1f);
}

TEST_F(NavTest, SettingsCanLeaveNamedObjectsOutOfTheBake) {
  load("NavHouse");
  NavMeshBuildSettings s;
  // One path that exists and one that does not: the missing one is logged and the bake goes on.
  s.read(nlohmann::json::parse(R"({"agentRadius": 0.3, "cellSize": 0.1, "cellHeight": 0.05, "agentMaxClimb": 0.3,
                                    "ignore": ["House/WallA", "House/NoSuchWall"]})"));
  ASSERT_EQ(s.ignore.size(), 2u);
  // Drops the lines logged by load(), so the count below belongs to this bake.
  Log::clear();
  ASSERT_TRUE(NavMesh::bake(s));
  EXPECT_EQ(countLog("nothing at \"House/NoSuchWall\""), 1);
  frames(1);
  // With the wall left out the way to the goal is straight.
  ASSERT_TRUE(enemy()->setDestination(at("Goal")));
  EXPECT_NEAR(enemy()->remainingDistance(), glm::length(at("Goal") - at("Enemy")), 0.3f);

  NavMeshBuildSettings wrong;
  // A single string is not taken as a list of one; it is logged and the list stays empty.
  wrong.read(nlohmann::json::parse(R"({"ignore": "House/WallA"})"));
  EXPECT_TRUE(wrong.ignore.empty());
  EXPECT_EQ(countLog("must be a list of object paths"), 1);
}

TEST_F(NavTest, SetDestinationRefusesUnreachableAndOffMeshPointsAndCrossesStairsAndDoorways) {
  load("NavHouse");
  NavMeshAgent* a = enemy();
  frames(1);
  EXPECT_FALSE(a->setDestination(at("House/Island") + Vec3(0, 0.1f, 0))) << "an island nobody can walk to";
  EXPECT_FALSE(a->hasPath());
  Log::clear();
  EXPECT_FALSE(a->setDestination(Vec3(50, 0, 50)));
  EXPECT_TRUE(Log::contains("NavMeshAgent on Enemy: destination (50, 0, 50) is off the navigation mesh"));
  EXPECT_FALSE(a->hasPath());

  // A refused destination leaves the current path alone.
  ASSERT_TRUE(a->setDestination(Vec3(-5, 0, 2.5f)));
  EXPECT_FALSE(a->setDestination(Vec3(50, 0, 50)));
  EXPECT_TRUE(a->hasPath());
  // Still the goal accepted before the refused one.
  EXPECT_NEAR(a->destination().z, 2.5f, 0.05f);

  // The door is left out of the bake: its doorway stays walkable while it is shut.
  std::vector<Vec3> corners;
  ASSERT_TRUE(NavMesh::calculatePath(Vec3(0, 0, 3), Vec3(0, 0, 7), corners));
  // Each corner stays near x = 0, so the path goes straight through the doorway and not round by
  // another way.
  for (const Vec3& c : corners) EXPECT_LT(std::abs(c.x), 0.6f);
  // Up the stairs to the upper floor.
  ASSERT_TRUE(NavMesh::calculatePath(Vec3(-5, 0, -2), Vec3(7, 2, -7), corners));
  // The last corner lies at the upper floor's height, so the path really climbs instead of ending
  // below the goal.
  EXPECT_NEAR(corners.back().y, 2.0f, 0.15f);
  EXPECT_TRUE(a->setDestination(Vec3(7, 2, -7)));
  NavMeshHit hit;
  // The point hangs 0.5 above the floor, within the search distance of 1, and is snapped down to
  // it. The same height at z = 30 has no mesh that near.
  EXPECT_TRUE(NavMesh::samplePosition(Vec3(0, 0.5f, 3), hit, 1.0f));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.1f);
  EXPECT_FALSE(NavMesh::samplePosition(Vec3(0, 0.5f, 30), hit, 1.0f));
}

TEST_F(NavTest, HidingTheAgentAndShowingItAgainLeavesNoPathAndNotStopped) {
  load("NavHouse");
  NavMeshAgent* a = enemy();
  frames(1);
  ASSERT_TRUE(a->setDestination(at("Goal")));
  frames(30);
  a->isStopped = true;
  frames(30);
  obj("Enemy")->setActive(false);
  frames(6);
  obj("Enemy")->setActive(true);
  frames(1);
  // Path and stop flag do not outlive being switched off, so game code has to set a destination
  // again after showing the agent.
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->isStopped);
  // With no path the distance reads 0, the same as having arrived; check hasPath() before taking
  // it as arrival.
  EXPECT_FLOAT_EQ(a->remainingDistance(), 0.0f);
  Vec3 p = at("Enemy");
  frames(30);
  EXPECT_LT(glm::length(at("Enemy") - p), 0.05f) << "no destination: stays where it is";
  EXPECT_TRUE(a->setDestination(at("Goal")));
  frames(30);
  EXPECT_GT(glm::length(at("Enemy") - p), 0.5f);
}

TEST_F(NavTest, StoppedFlagHaltsTheAgentAndResetPathDropsIt) {
  load("NavHouse");
  NavMeshAgent* a = enemy();
  frames(1);
  ASSERT_TRUE(a->setDestination(at("Goal")));
  frames(60);
  // A second of walking brings it up to speed, so the halt below has something to stop.
  EXPECT_GT(glm::length(a->velocity()), 2.0f);
  a->isStopped = true;
  frames(60);
  EXPECT_LT(glm::length(a->velocity()), 0.05f);
  Vec3 p = at("Enemy");
  frames(30);
  EXPECT_LT(glm::length(at("Enemy") - p), 0.01f);
  // Stopping keeps the path, which is why clearing the flag is enough to walk on.
  EXPECT_TRUE(a->hasPath());
  a->isStopped = false;
  frames(30);
  EXPECT_GT(glm::length(at("Enemy") - p), 0.5f);
  a->resetPath();
  EXPECT_FALSE(a->hasPath());
  // Time to come to rest before its position is taken for the comparison.
  frames(60);
  p = at("Enemy");
  frames(30);
  EXPECT_LT(glm::length(at("Enemy") - p), 0.01f);
}

TEST_F(NavTest, WarpMovesOntoTheMeshAndAgentsOffTheMeshAreLogged) {
  load("NavHouse");
  NavMeshAgent* a = enemy();
  frames(1);
  // The height of 0.3 is not kept: warping puts the agent on the mesh surface.
  EXPECT_TRUE(a->warp(Vec3(0, 0.3f, 3)));
  EXPECT_NEAR(at("Enemy").y, 0.0f, 0.1f);
  EXPECT_NEAR(at("Enemy").z, 3.0f, 0.01f);
  EXPECT_FALSE(a->warp(Vec3(40, 0, 40)));
  EXPECT_TRUE(Log::contains("NavMeshAgent on Enemy: warp target"));

  GameObject* lost = World::get().createObject("Lost");
  lost->transform().setPosition(Vec3(40, 0, 40));
  auto* la = lost->addComponent<NavMeshAgent>();
  // The message comes from the agent's own frames, before anyone asks it for a path.
  frames(2);
  EXPECT_TRUE(Log::contains("NavMeshAgent on Lost is not on the navigation mesh"));
  EXPECT_FALSE(la->setDestination(at("Goal")));
  EXPECT_FALSE(la->isOnNavMesh());
  // Moved onto the mesh, it joins it.
  lost->transform().setPosition(Vec3(0, 0, 3));
  frames(1);
  EXPECT_TRUE(la->isOnNavMesh());
  EXPECT_TRUE(la->setDestination(at("Goal")));
}

TEST_F(NavTest, SceneWithoutMarkedGeometryHasNoMeshAndAgentsSayTheyAreOffIt) {
  load("NavEmpty");
  // Having nothing to bake leaves the scene loaded but without a mesh; agents then refuse goals
  // and log why.
  EXPECT_FALSE(NavMesh::hasMesh());
  auto* a = obj("Walker")->getComponent<NavMeshAgent>();
  frames(2);
  EXPECT_FALSE(a->setDestination(Vec3(1, 0, 1)));
  EXPECT_TRUE(Log::contains("NavMeshAgent on Walker is not on the navigation mesh"));
}

TEST_F(NavTest, BakeIsCachedByContentAndTheSecondLoadDoesNotBakeAgain) {
  // The counters run on across tests in one process, so the checks compare with these starting
  // values.
  int bakes = NavMesh::bakeCount(), loads = NavMesh::cacheLoadCount();
  load("NavHouse");
  EXPECT_EQ(NavMesh::bakeCount(), bakes + 1);
  EXPECT_FALSE(NavMesh::lastFromCache());
  const std::string file = NavMesh::lastCacheFile();
  EXPECT_EQ(fs::path(file).parent_path(), cacheDir);
  EXPECT_TRUE(fs::exists(file));
  int polys = NavMesh::polygonCount();
  EXPECT_GT(polys, 0);

  // Same geometry and settings give the same cache file, which is read instead of baked.
  load("NavHouse");
  EXPECT_EQ(NavMesh::bakeCount(), bakes + 1);
  EXPECT_EQ(NavMesh::cacheLoadCount(), loads + 1);
  EXPECT_TRUE(NavMesh::lastFromCache());
  EXPECT_EQ(NavMesh::lastCacheFile(), file);
  EXPECT_EQ(NavMesh::polygonCount(), polys);
  ASSERT_TRUE(enemy()->setDestination(at("Goal")));

  // Other geometry or other settings: another bake.
  obj("House/WallA")->transform().setPosition(Vec3(-2, 1.5f, 1));
  // The moved wall changes the content hash and with it the file name, so the first file stays as
  // it was.
  EXPECT_TRUE(NavMesh::bakeScene());
  EXPECT_EQ(NavMesh::bakeCount(), bakes + 2);
  EXPECT_NE(NavMesh::lastCacheFile(), file);
  NavMeshBuildSettings other;
  // Geometry is unchanged here; a different radius alone is enough for a new bake.
  other.agentRadius = 0.5f;
  EXPECT_TRUE(NavMesh::bake(other));
  EXPECT_EQ(NavMesh::bakeCount(), bakes + 3);

  // A damaged cache file is baked over, not trusted.
  obj("House/WallA")->transform().setPosition(Vec3(-2, 1.5f, 0));
  { std::ofstream(file, std::ios::trunc) << "junk"; }
  // The reloaded scene has its original wall again and so asks for the first file, now junk. That
  // makes the fourth bake.
  load("NavHouse");
  EXPECT_EQ(NavMesh::bakeCount(), bakes + 4);
  EXPECT_TRUE(NavMesh::hasMesh());
}

TEST_F(NavTest, DriverVerbsWalkTurnAndTeleportThePlayer) {
  load("NavHouse");
  frames(2);
  GameObject* player = obj("Player");
  auto run = [&](const std::string& script) {
    Driver d;
    std::string error;
    EXPECT_TRUE(d.loadText(script, error)) << error;
    // Up to 2400 frames, 40 seconds of game time: longer than the 30-second timeout in the script,
    // so a stuck walk ends as a driver failure and not as a cut-off loop.
    for (int i = 0; i < 60 * 40 && d.tick(); ++i) frames(1);
    EXPECT_FALSE(d.failed()) << d.failure();
    return d.finished();
  };
  EXPECT_TRUE(run(R"([{"walk_to": "Goal", "timeout": 30}])"));
  Vec3 p = player->transform().position(), goal = at("Goal");
  EXPECT_LE(glm::length(Vec3(p.x - goal.x, 0, p.z - goal.z)), 0.35f);

  EXPECT_TRUE(run(R"([{"teleport": [0, 0, 3]}, {"look_at": "House/Door"}])"));
  auto* cc = player->getComponent<CharacterController>();
  Vec3 eye = cc->cameraPivot()->position();
  Vec3 toDoor = glm::normalize(at("House/Door") - eye);
  // A dot product above 0.999 means within about 2.6 degrees of the door.
  EXPECT_GT(glm::dot(cc->cameraPivot()->forward(), toDoor), 0.999f);

  // The player still faces the door, towards +Z, so pulling the stick back walks towards -Z.
  EXPECT_TRUE(run(R"([{"teleport": [0, 0, -3]}, {"joystick": [0, -1], "seconds": 0.5}, {"frames": 5}])"));
  // Half a second at walking speed, less 0.2 of slack. At a speed of 3 it would have to pass -3 -
  // 1.5 + 0.2 = -4.3.
  EXPECT_LT(player->transform().position().z, -3.0f - 0.5f * cc->walkSpeed + 0.2f);

  Driver bad;
  std::string error;
  ASSERT_TRUE(bad.loadText(R"([{"walk_to": [-6, 5.1, -8], "timeout": 2}])", error));
  while (bad.tick()) frames(1);
  EXPECT_TRUE(bad.failed());
  // It has to fail for want of a path and not by running into the timeout.
  EXPECT_NE(bad.failure().find("no path"), std::string::npos) << bad.failure();
}

TEST_F(NavTest, TurningAnAgentFromGameCodeLeavesItsPathAndSpeedAlone) {
  load("NavHouse");
  NavMeshAgent* a = enemy();
  // Hands turning over to game code; otherwise the agent would set its own facing as it walks.
  a->updateRotation = false;
  frames(1);
  ASSERT_TRUE(a->setDestination(at("Goal")));
  // Game code faces it somewhere every frame (an enemy turning to her target): only a move
  // made by someone else puts the agent back on the mesh and replans.
  for (int i = 0; i < 60; ++i) {
    obj("Enemy")->transform().setEulerAngles(Vec3(0, float(i * 7), 0));
    frames(1);
  }
  EXPECT_GT(glm::length(a->velocity()), 2.0f) << "it kept its speed";
  EXPECT_TRUE(a->hasPath());
  // The last turn is 59 * 7 = 413 degrees, which is 53 after a full circle.
  EXPECT_NEAR(obj("Enemy")->transform().eulerAngles().y, float(59 * 7 % 360 > 180 ? 59 * 7 % 360 - 360 : 59 * 7 % 360), 0.5f)
      << "the turn stays as game code left it";
}

TEST_F(NavTest, SetDestinationOrNearestSettlesForTheNearestReachablePoint) {
  load("NavHouse");
  NavMeshAgent* a = enemy();
  frames(1);
  // `strict` is the result expected from setDestination and `nearest` the one from
  // setDestinationOrNearest. `within` limits how far along the ground the chosen point may lie
  // from the one asked for.
  struct Row { const char* what; Vec3 goal; bool strict, nearest; float within; };
  const Row rows[] = {
      {"a floating island nobody can walk to", at("House/Island") + Vec3(0, 0.1f, 0), false, true, 6.0f},
      {"off the mesh, 3 m beyond the floor's edge", Vec3(-5, 0, -13), false, true, 3.5f},
      {"far off the mesh", Vec3(60, 0, 60), false, false, 0},
      {"on the mesh", at("Goal"), true, true, 0.1f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    a->resetPath();
    EXPECT_EQ(a->setDestination(r.goal), r.strict);
    // Clears any path from the strict call, so hasPath() below speaks for the second call.
    a->resetPath();
    // A reach of 4 covers the point 3 m past the edge but not (60, 0, 60).
    EXPECT_EQ(a->setDestinationOrNearest(r.goal, 4.0f), r.nearest);
    if (r.nearest) {
      EXPECT_TRUE(a->hasPath());
      // Height is not compared, since the point settled for need not be level with the goal.
      EXPECT_LT(glm::length(Vec2(a->destination().x - r.goal.x, a->destination().z - r.goal.z)), r.within);
      std::vector<Vec3> corners;
      EXPECT_TRUE(NavMesh::calculatePath(at("Enemy"), a->destination(), corners)) << "a point she can reach";
    }
  }
}

TEST_F(NavTest, AGoalAskedForEveryFrameFollowsItsTargetAroundTheWall) {
  load("NavHouse");
  NavMeshAgent* a = enemy();
  frames(1);
  // A chase: the goal is set again each frame as the target walks along and round the wall.
  const Vec3 from = at("Goal"), to(7.5f, 0, 2.5f);
  // The target moves for the first 300 frames, being halfway at i = 150, then stands still for the
  // rest so the agent can catch up.
  for (int i = 0; i <= 600; ++i) {
    const Vec3 target = glm::mix(from, to, std::min(1.0f, float(i) / 300.0f));
    // Asking again each frame must not restart the agent from rest, or it would never get round
    // the wall.
    ASSERT_TRUE(a->setDestination(target)) << i;
    EXPECT_LT(glm::length(Vec2(a->destination().x - target.x, a->destination().z - target.z)), 0.05f) << i;
    frames(1);
  }
  EXPECT_LT(glm::length(Vec2(at("Enemy").x - to.x, at("Enemy").z - to.z)), 0.3f) << "it got there";
}

namespace {
// Cache file layout: magic, version (uint32), content hash, payload size, payload checksum
// (uint64), then Detour's tile: its header's counts follow six ints (magic .. userId).
constexpr size_t kCacheHeader = 32;
// 64-bit FNV-1a over the bytes from `from` to the end; the multiplication is meant to wrap. It
// must give the same sum as the cache's own checksum, or the cases that repair it would be refused
// for the sum and never reach the checks on counts.
uint64_t fnv1a(const std::string& s, size_t from) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = from; i < s.size(); ++i) {
    // char may be signed; without the cast a byte of 0x80 or more would be sign-extended and flip
    // the upper bits as well.
    h ^= static_cast<unsigned char>(s[i]);
    h *= 0x100000001b3ull;
  }
  return h;
}
// memcpy works at any alignment and uses the machine's byte order. The caller must leave four
// bytes after `at`, as nothing here checks the size.
void putInt(std::string& s, size_t at, int v) { std::memcpy(s.data() + at, &v, 4); }
int getInt(const std::string& s, size_t at) {
  int v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
}  // namespace

// A cache file is outside input: damage and hostile counts (with a checksum that matches, as a
// writer that knows the format would make it) are refused with one line and baked over.
TEST_F(NavTest, ADamagedOrHostileCacheFileIsBakedOverNeverLoaded) {
  load("NavHouse");
  const std::string file = NavMesh::lastCacheFile();
  // Kept unchanged: each case edits a copy, and the file baked afterwards is compared with it.
  std::string good;
  ASSERT_TRUE(readFile(file, good));
  const size_t tile = kCacheHeader;
  // Six ints take 24 bytes, so the polygon count starts there with the vertex count next to it.
  // The detail triangle count is the twelfth int, at 44.
  const size_t polyCount = tile + 24, vertCount = tile + 28, detailTriCount = tile + 44;
  struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    // When true the edited file gets a matching checksum, so the bad value itself has to be
    // noticed.
    bool fixChecksum;
  };
  const Case cases[] = {
      {"a flipped payload byte", [&](std::string& s) { s[tile + 200] ^= 0x40; }, false},
      {"truncated", [&](std::string& s) { s.resize(s.size() - 7); }, false},
      {"older version", [&](std::string& s) { putInt(s, 4, 1); }, false},
      {"raised polygon count", [&](std::string& s) { putInt(s, polyCount, getInt(s, polyCount) + 1000); }, true},
      {"raised vertex count", [&](std::string& s) { putInt(s, vertCount, getInt(s, vertCount) * 50); }, true},
      {"negative count", [&](std::string& s) { putInt(s, detailTriCount, -4); }, true},
      {"a polygon corner past the vertices",
       [&](std::string& s) {
         // First polygon, first corner index (after the header and the vertices).
         const size_t polys = tile + ((sizeof(dtMeshHeader) + 3) & ~size_t(3)) + size_t(getInt(s, vertCount)) * 12;
         // A dtPoly begins with a 4-byte link, so its first corner index sits 4 bytes in. The
         // offset above skips the header, rounded up to a multiple of 4, and 12 bytes for each
         // vertex. 0xfff0 is 65520, well past the vertices.
         const uint16_t far = 0xfff0;
         std::memcpy(s.data() + polys + 4, &far, 2);
       },
       true},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    c.edit(bad);
    if (c.fixChecksum) {
      const uint64_t sum = fnv1a(bad, kCacheHeader);
      // The checksum is the last header field, after 4 + 4 + 8 + 8 = 24 bytes. It covers the
      // payload only, so writing it does not change the sum.
      std::memcpy(bad.data() + 24, &sum, 8);
    }
    ASSERT_TRUE(writeFileAtomic(file, bad));
    // Taken just before the load, so one more bake belongs to this case.
    const int bakes = NavMesh::bakeCount();
    Log::clear();
    load("NavHouse");
    EXPECT_EQ(NavMesh::bakeCount(), bakes + 1) << c.what;
    EXPECT_FALSE(NavMesh::lastFromCache()) << c.what;
    EXPECT_TRUE(Log::contains("navigation mesh: cache file " + file)) << c.what;
    EXPECT_TRUE(NavMesh::hasMesh()) << c.what;
    ASSERT_TRUE(enemy()->setDestination(at("Goal"))) << c.what;
    std::string rewritten;
    ASSERT_TRUE(readFile(file, rewritten));
    // Equal byte for byte, which also needs the bake to give the same output for the same input.
    EXPECT_EQ(rewritten, good) << c.what << ": the bake did not replace the file";
  }
}
