#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "world/DoorRotationLite.h"
#include "world/ElevatorScript.h"

using namespace bz;

namespace {

// A shaft with three floors and a door on each; the car starts on floor 1. The middle floor is
// not half way up: the eased ride covers exactly half its way after a tenth of its time, which
// is a whole number of physics steps, and a floor there would count as reached in passing.
constexpr float kFloorY[3] = {0.0f, 3.0f, 6.5f};

class ElevatorTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Time::setFixedDeltaTime(0.02f);
    Random::seed(7);
    shaft = World::get().createObject("Shaft");
    shaft->transform().setPosition(Vec3(10, 0, 0));
    for (int i = 0; i < 3; ++i) {
      GameObject* d = World::get().createObject("Door" + std::to_string(i + 1), &shaft->transform());
      d->transform().setLocalPosition(Vec3(0, 1 + kFloorY[i], -1));
      d->transform().setLocalScale(Vec3(1, 2, 0.1f));
      doors[i] = d->addComponent<DoorRotationLite>();
    }
    car = World::get().createObject("Car", &shaft->transform());
    lift = car->addComponent<ElevatorScript>();
    lift->Elevator = car;
    lift->FirstPoint = Vec3(0, 0, 0);
    lift->SecondPoint = Vec3(0, 3, 0);
    lift->ThirdPoint = Vec3(0, kFloorY[2], 0);
    lift->Door1 = doors[0]->gameObject();
    lift->Door2 = doors[1]->gameObject();
    lift->Door3 = doors[2]->gameObject();
    lift->animationTime = 2;
  }
  // Frames of exactly one physics step.
  static void run(float seconds) { frames(int(seconds / 0.02f + 0.5f), 0.02f); }
  bool open(int floor) const { return doors[floor - 1]->hinge && std::fabs(doors[floor - 1]->hinge->transform().eulerAngles().y - 270.0f) < 0.01f; }
  bool shut(int floor) const { return doors[floor - 1]->hinge && std::fabs(glm::dot(doors[floor - 1]->hinge->transform().rotation(), Quat(1, 0, 0, 0))) > 0.99999f; }
  int floorOfCar() const {
    const float y = car->transform().localPosition().y;
    for (int f = 1; f <= 3; ++f)
      if (std::fabs(y - kFloorY[f - 1]) < 1e-6f) return f;
    return 0;
  }
  GameObject* shaft = nullptr;
  GameObject* car = nullptr;
  ElevatorScript* lift = nullptr;
  DoorRotationLite* doors[3] = {};
};

TEST_F(ElevatorTest, DoorsSwingAtArrivalAndDeparture) {
  run(0.02f);   // Start, then the first physics step
  EXPECT_TRUE(doors[0]->RotationPending);   // floor 1's door opens at once
  EXPECT_FALSE(lift->firstPointCheck);
  EXPECT_TRUE(lift->secondPointCheck);
  EXPECT_TRUE(lift->thirdPointCheck);
  run(1);
  EXPECT_TRUE(open(1));
  EXPECT_TRUE(shut(2));
  EXPECT_TRUE(shut(3));
  EXPECT_EQ(std::get<Vec3>(lift->tweenArgs["position"]), lift->FirstPoint);
  EXPECT_EQ(std::get<float>(lift->tweenArgs["time"]), 2.0f);
  EXPECT_TRUE(std::get<bool>(lift->tweenArgs["islocal"]));

  run(18.9f);   // 19.92 s: still resting
  EXPECT_EQ(floorOfCar(), 1);
  EXPECT_TRUE(open(1));
  run(0.2f);    // the trip has begun: door 1 swings shut as soon as the car has moved
  EXPECT_EQ(floorOfCar(), 0);
  EXPECT_TRUE(lift->firstPointCheck);
  EXPECT_TRUE(doors[0]->RotationPending);
  const int dest = lift->PointCheck;
  ASSERT_TRUE(dest == 2 || dest == 3);
  run(1.5f);    // mid-trip: no floor door is open yet
  EXPECT_TRUE(shut(1));
  EXPECT_TRUE(shut(dest));
  run(1.0f);    // the tween has ended exactly on the point
  EXPECT_EQ(floorOfCar(), dest);
  run(0.5f);
  EXPECT_TRUE(open(dest));
  EXPECT_TRUE(shut(1));
  EXPECT_TRUE(shut(5 - dest));
  // One timer only: without markers the car stays where it is.
  run(40);
  EXPECT_EQ(floorOfCar(), dest);
}

TEST_F(ElevatorTest, TripNeverTargetsTheFloorItStartedFromAndSplitsEvenly) {
  run(0.02f);
  lift->stopAllCoroutines();   // only the draws of the test's own timers count
  for (int from = 1; from <= 3; ++from) {
    int count[4] = {};
    for (int i = 0; i < 200; ++i) {
      lift->PointCheck = from;
      lift->startCoroutine(lift->TripTimer());
      frames(19, 1.0f);
      ASSERT_EQ(lift->PointCheck, from) << "left before 20 s";
      frames(2, 1.0f);
      ++count[lift->PointCheck];
    }
    EXPECT_EQ(count[from], 0);
    for (int to = 1; to <= 3; ++to)
      if (to != from) {
        EXPECT_GT(count[to], 70) << from << " -> " << to;
        EXPECT_LT(count[to], 130) << from << " -> " << to;
      }
  }
}

TEST_F(ElevatorTest, CarOffThePointByAHairNeverOpensThatDoor) {
  lift->SecondPoint = Vec3(0, 3.0001f, 0);
  run(0.1f);
  car->transform().setLocalPosition(Vec3(0, 3, 0));   // where floor 2 really is
  run(2);
  EXPECT_TRUE(lift->secondPointCheck);
  EXPECT_TRUE(shut(2));
  EXPECT_FALSE(doors[1]->RotationPending);
}

TEST_F(ElevatorTest, BusyDoorMissesItsSwingButTheFlagStillFlips) {
  run(0.02f);   // door 1 opening
  car->transform().setLocalPosition(Vec3(0, 1, 0));   // leaves while door 1 still swings
  run(0.02f);
  EXPECT_TRUE(lift->firstPointCheck);
  run(1);
  EXPECT_TRUE(open(1));   // stayed open: the departure swing was missed
}

TEST_F(ElevatorTest, EveryWayPoint1MarkerTheCarEntersStartsAnotherTimer) {
  // A marker at floors 2 and 3; the car carries a trigger volume on a kinematic body.
  car->addComponent<Rigidbody>()->isKinematic = true;
  auto* vol = car->addComponent<BoxCollider>();
  vol->isTrigger = true;
  vol->center = Vec3(0, 1, 0);
  for (int f = 2; f <= 3; ++f) {
    GameObject* m = World::get().createObject("Marker" + std::to_string(f), &shaft->transform());
    m->tag = "WayPoint1";
    m->transform().setLocalPosition(Vec3(0, 1 + kFloorY[f - 1], 0));
    auto* c = m->addComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = Vec3(0.5f, 0.5f, 0.5f);
  }
  run(23);   // first trip, from the start timer, ends on floor 2 or 3, inside a marker
  const int first = floorOfCar();
  ASSERT_TRUE(first == 2 || first == 3);
  run(21);   // the marker's timer sends it on again
  EXPECT_NE(floorOfCar(), first);
}

}  // namespace
