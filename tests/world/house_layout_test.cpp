#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "world/DoorAudioSourceScript.h"
#include "world/DoorRotationLite.h"
#include "world/ElevatorScript.h"

using namespace bz;

namespace {

// The walk-test scene holds the house template as the game-play scene does.
class HouseLayoutTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    NavMesh::setCacheDirectory("/tmp/belzora-house-test-navcache");
    ASSERT_TRUE(SceneManager::loadSceneImmediate("House"));
    frames(2);
  }
  static Vec3 at(const char* path) {
    GameObject* o = World::get().findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->transform().position() : Vec3(0);
  }
};

TEST_F(HouseLayoutTest, LoadsWithoutFaultsAndHasTheTaggedPlaces) {
  for (const std::string& l : Log::lines()) {
    EXPECT_EQ(l.find("[error]"), std::string::npos) << l;
    EXPECT_EQ(l.find("unknown"), std::string::npos) << l;
  }
  const auto waypoints = World::get().findAllWithTag("WayPoint");
  EXPECT_GE(waypoints.size(), 12u);
  EXPECT_GE(World::get().findAllWithTag("Floor").size(), 20u);
  EXPECT_GE(World::get().findAllWithTag("Die").size(), 1u);
  for (const char* tag : {"MainDoor", "OldLock", "CardLock", "InputKeyLock", "Handle", "CutWire", "Window", "Window1",
                          "Draw", "Door S", "DoorSS", "STONE", "PLAYER", "Player", "CarFront", "CarEngine", "Fuel", "EnterCar", "Tap1",
                          "Tap2", "TapStop", "ToyHorse", "ToyHorseStop", "Bell", "FindCar", "End", "WayPoint1", "RandomPoints"})
    EXPECT_NE(World::get().findWithTag(tag), nullptr) << tag;
  // Every swinging door carries its sounds, and is tagged for the interaction ray.
  const auto doors = World::get().findObjectsOfType<DoorRotationLite>();
  EXPECT_GE(doors.size(), 20u);
  for (DoorRotationLite* d : doors) {
    EXPECT_EQ(d->gameObject()->tag, "Door") << d->gameObject()->path();
    ASSERT_NE(d->DoorSound, nullptr) << d->gameObject()->path();
    EXPECT_NE(d->DoorSound->DoorOpenSound, nullptr) << d->gameObject()->path();
    EXPECT_NE(d->DoorSound->DoorCloseSound, nullptr) << d->gameObject()->path();
  }
  ElevatorScript* lift = World::get().findObjectOfType<ElevatorScript>();
  ASSERT_NE(lift, nullptr);
  EXPECT_NE(lift->Door1, nullptr);
  EXPECT_NE(lift->Door2, nullptr);
  EXPECT_NE(lift->Door3, nullptr);
}

TEST_F(HouseLayoutTest, EveryWayPointIsReachableOnFootFromTheHall) {
  ASSERT_TRUE(NavMesh::hasMesh());
  const Vec3 hall = at("House/Spawns/PlayerSpawn");
  std::vector<Vec3> corners;
  for (GameObject* w : World::get().findAllWithTag("WayPoint"))
    EXPECT_TRUE(NavMesh::calculatePath(hall, w->transform().position(), corners)) << w->path();
  for (const char* p : {"House/Attic/Loft/AtticArrival", "House/Basement/MonsterRoom/MonsterSpawn", "House/Spawns/BelzoraSpawn"})
    EXPECT_TRUE(NavMesh::calculatePath(hall, at(p), corners)) << p;
}

TEST_F(HouseLayoutTest, ShutDoorwaysStayOnTheMeshButDoorsBlockRays) {
  // The bake leaves doors out, so a path runs through a shut door...
  std::vector<Vec3> corners;
  EXPECT_TRUE(NavMesh::calculatePath(at("House/Ground/Corridor/WayPointCorridorGround"), at("House/Ground/Dining/WayPointDining"), corners));
  // ...and the door itself is solid: a ray across the doorway meets it.
  DoorRotationLite* d = World::get().findByPath("House/Ground/DiningDoor")->getComponent<DoorRotationLite>();
  const Vec3 hinge = d->transform()->position();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(hinge + Vec3(0.5f, 1.0f, -1.0f), Vec3(0, 0, 1), hit, 2.0f));
  EXPECT_EQ(hit.gameObject, d->gameObject());
}

TEST_F(HouseLayoutTest, EveryUsableThingCanBeReachedWithinTheOpenDistance) {
  // The context buttons need the player's feet within 1.25 of the object's origin, so each
  // such object needs a standing place (a point of the mesh) that close.
  int checked = 0;
  for (const char* tag : {"Door", "Draw", "Door S", "DoorSS", "Window", "Window1", "OldLock", "CardLock", "InputKeyLock", "Handle", "CutWire", "EnterCar", "Fuel"})
    for (GameObject* o : World::get().findAllWithTag(tag)) {
      if (o->path().find("ElevatorCar") != std::string::npos) continue;
      NavMeshHit hit;
      EXPECT_TRUE(NavMesh::samplePosition(o->transform().position(), hit, 1.25f)) << tag << " " << o->path();
      ++checked;
    }
  EXPECT_GT(checked, 40);
}

TEST_F(HouseLayoutTest, ElevatorRestsTwentySecondsAtEachFloorItReaches) {
  // Every floor marker the car meets starts another trip timer; met only at rest, they keep
  // one timer running, so the car keeps its rhythm instead of riding ever more often.
  ElevatorScript* lift = World::get().findObjectOfType<ElevatorScript>();
  ASSERT_NE(lift, nullptr);
  const float points[3] = {lift->FirstPoint.y, lift->SecondPoint.y, lift->ThirdPoint.y};
  auto floorOf = [&] {
    const float y = lift->Elevator->transform().localPosition().y;
    for (int f = 0; f < 3; ++f)
      if (std::fabs(y - points[f]) < 1e-5f) return f + 1;
    return 0;
  };
  int trips = 0, last = floorOf();
  double arrivedAt = 0, t = 0, shortestRest = 1e9;
  for (int i = 0; i < 60 * 400; ++i) {
    frames(1);
    t += 1.0 / 60.0;
    const int f = floorOf();
    if (f == last) continue;
    if (last != 0) shortestRest = std::min(shortestRest, t - arrivedAt);   // departure
    else { arrivedAt = t; ++trips; }                                      // arrival
    last = f;
  }
  EXPECT_GE(trips, 12);
  EXPECT_GT(shortestRest, 19.9);
}

}  // namespace
