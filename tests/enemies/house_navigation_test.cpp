#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "enemies/DoorOpenWhenEnemyHitScript.h"
#include "enemy_fixture.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "world/DoorRotationLite.h"

using namespace bz;

// The enemies in the house itself (the walk-test scene holds the house template as the
// game-play scene does): every patrol point reachable from every other on its floor, the room
// doors opened in time by their opener volumes, no dithering at corners.
class HouseNavigation : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    NavMesh::setCacheDirectory("/tmp/belzora-house-test-navcache");
    ASSERT_TRUE(SceneManager::loadSceneImmediate("House"));
    frames(2);
    player_ = World::get().findByPath("Player");
  }
  // Patrol points by storey (their height in house space).
  static std::map<int, std::vector<GameObject*>> waypointsByFloor() {
    std::map<int, std::vector<GameObject*>> out;
    for (GameObject* w : World::get().findAllWithTag("WayPoint")) out[int(std::lround(w->transform().position().y * 10))].push_back(w);
    return out;
  }
  struct Door {
    DoorRotationLite* door;
    DoorOpenWhenEnemyHitScript* opener;
    Vec3 centre, along;   // the doorway's centre at the floor, the leaf's direction when shut
  };
  static std::vector<Door> roomDoors() {
    std::vector<Door> out;
    for (auto* o : World::get().findObjectsOfType<DoorOpenWhenEnemyHitScript>()) {
      DoorRotationLite* d = o->Door ? o->Door->getComponent<DoorRotationLite>() : nullptr;
      if (!d) continue;
      const Quat shut = glm::angleAxis(glm::radians(-d->InitialAngle), kUp) * d->RotationOffset;
      const Vec3 along = shut * kRight;
      out.push_back({d, o, d->transform()->position() + along * 0.5f, along});
    }
    return out;
  }
};

TEST_F(HouseNavigation, EveryRoomDoorHasOneOpenerAcrossItsDoorway) {
  int doors = 0;
  for (auto* d : World::get().findObjectsOfType<DoorRotationLite>()) {
    const std::string name = d->gameObject()->name;
    // Cupboards and the elevator's floor doors are no way of hers.
    if (name == "DoorL" || name == "DoorR" || name.rfind("FloorDoor", 0) == 0) continue;
    ++doors;
    int openers = 0;
    for (auto* o : World::get().findObjectsOfType<DoorOpenWhenEnemyHitScript>())
      if (o->Door == d->gameObject()) {
        ++openers;
        auto* vol = o->gameObject()->getComponent<BoxCollider>();
        ASSERT_NE(vol, nullptr);
        EXPECT_TRUE(vol->isTrigger);
        EXPECT_EQ(o->gameObject()->layer, kLayerIgnoreRaycast) << "the interaction ray passes through it";
        const Quat shut = glm::angleAxis(glm::radians(-d->InitialAngle), kUp) * d->RotationOffset;
        const Vec3 mid = d->transform()->position() + shut * Vec3(0.5f, 1.0f, 0);
        EXPECT_TRUE(vol->containsPoint(mid)) << name << ": the volume spans the doorway";
        for (float side : {-1.2f, 1.2f})
          EXPECT_TRUE(vol->containsPoint(mid + shut * Vec3(0, 0, side))) << name << ": 1.2 m into either room";
      }
    EXPECT_EQ(openers, 1) << d->gameObject()->path();
  }
  EXPECT_GE(doors, 12);
}

TEST_F(HouseNavigation, EveryWaypointIsReachableFromEveryOtherOnItsFloor) {
  std::vector<Vec3> corners;
  for (auto& [floor, points] : waypointsByFloor()) {
    SCOPED_TRACE(floor);
    EXPECT_GE(points.size(), 2u);
    for (GameObject* a : points)
      for (GameObject* b : points) {
        if (a == b) continue;
        const Vec3 pa = pos(a), pb = pos(b);
        ASSERT_TRUE(NavMesh::calculatePath(pa, pb, corners)) << a->name << " -> " << b->name;
        EXPECT_LT(flat(corners.back(), pb), 0.3f) << a->name << " -> " << b->name << " ends short";
      }
  }
}

TEST_F(HouseNavigation, SheRunsBetweenEveryPairOfWaypointsThroughOpenedDoorsWithoutDithering) {
  // Far from every patrol point: sight and noise play no part here.
  if (player_) player_->setActive(false);
  const std::vector<Door> doors = roomDoors();
  ASSERT_GE(doors.size(), 12u);
  EnemyScript* e = enemy({0, 0, 0});
  e->gameObject()->getComponentInChildren<FieldOfView>()->setEnabled(false);
  e->setEnabled(false);   // driven by hand below
  NavMeshAgent* agent = e->Agent;
  agent->speed = 2.8f;   // the fastest of them, the hardest on the doors
  agent->stoppingDistance = 0.2f;
  int legs = 0, crossings = 0, shutCrossings = 0, dithers = 0;
  for (auto& [floor, points] : waypointsByFloor()) {
    for (GameObject* a : points)
      for (GameObject* b : points) {
        if (a == b) continue;
        SCOPED_TRACE(a->name + " -> " + b->name);
        ASSERT_TRUE(agent->warp(pos(a)));
        frames(1);
        ASSERT_TRUE(agent->setDestination(pos(b)));
        Vec3 prev = pos(e);
        float lastTurn = 0;
        int frame = 0;
        bool arrived = false;
        for (; frame < 60 * 25; ++frame) {
          frames(1);
          const Vec3 p = pos(e);
          // A doorway crossed while its leaf is shut: through the door.
          for (const Door& d : doors) {
            const Vec3 n = glm::cross(kUp, d.along);
            const float s0 = glm::dot(prev - d.centre, n), s1 = glm::dot(p - d.centre, n);
            if ((s0 < 0) != (s1 < 0) && std::fabs(glm::dot(p - d.centre, d.along)) < 0.55f &&
                std::fabs(p.y - d.centre.y) < 1.0f) {
              ++crossings;
              if (d.opener->openAngle() < 60.0f) ++shutCrossings;
            }
          }
          // Heading flips back and forth by more than 30 degrees within a few frames: dithering.
          const Vec3 v = agent->velocity();
          if (glm::length(Vec2(v.x, v.z)) > 0.5f) {
            const float turn = deltaAngle(e->transform()->eulerAngles().y, glm::degrees(std::atan2(v.x, v.z)));
            if (std::fabs(turn) > 30 && std::fabs(lastTurn) > 30 && (turn > 0) != (lastTurn > 0)) ++dithers;
            lastTurn = turn;
          }
          prev = p;
          if (flat(p, pos(b)) < 0.35f && glm::length(agent->velocity()) < 0.05f) {
            arrived = true;
            break;
          }
        }
        EXPECT_TRUE(arrived) << "stuck at " << pos(e).x << ", " << pos(e).y << ", " << pos(e).z;
        ++legs;
      }
  }
  EXPECT_GE(legs, 30);
  EXPECT_GE(crossings, 30) << "the legs lead through the room doors";
  EXPECT_EQ(shutCrossings, 0) << "she walked through a shut door";
  EXPECT_EQ(dithers, 0);
}
