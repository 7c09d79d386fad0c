/*
 * Drives doors frame by frame in a headless world and checks where they end up, how long a swing
 * takes, which sound a press plays and when the player's view ray may start a swing. The first
 * group of tests starts the door's coroutines directly, while the detection tests go through a
 * held key, a camera and physics. Both depend on RotationPending, which is true while a swing runs
 * and keeps a second one from starting. Door settings are made after the component is added but
 * before the first frame, because Start reads them then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/data/scene_loader.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "world/DoorAudioSourceScript.h"
#include "world/DoorDetectionLite.h"
#include "world/DoorRotationLite.h"

using namespace bz;

namespace {

// Rotates the forward axis and reads its heading in the xz plane: unturned, forward is +z and
// atan2(0, 1) gives 0; a quarter turn brings it to +x and atan2(1, 0) gives 90.
float yawOf(const Quat& q) {
  // Signed yaw in (-180, 180] of a rotation about +Y.
  const Vec3 f = q * kForward;
  return glm::degrees(std::atan2(f.x, f.z));
}

// Smallest distance between two headings, so that -90 and 270 count as equal: -90 - 270 + 540 =
// 180, the remainder by 360 is 180, and taking off 180 leaves 0. The 540 keeps the dividend
// positive, since fmod keeps its sign; a - b must therefore not fall below -540.
float angleDiff(float a, float b) {
  float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
  return std::fabs(d);
}

// The doors made here have no hinge until a frame has run, so a test that reads `hinge` has to
// call frames first.
class DoorTest : public WorldTest {
 protected:
  // A door panel 1 wide, 2 tall, 0.1 deep at `pos`, yawed by `yawDeg`.
  DoorRotationLite* makeDoor(Vec3 pos = {2, 1, 3}, Vec3 scale = {1, 2, 0.1f}, float yawDeg = 0) {
    GameObject* o = World::get().createObject("Door");
    o->transform().setPosition(pos);
    o->transform().setLocalScale(scale);
    o->transform().setEulerAngles(Vec3(0, yawDeg, 0));
    return o->addComponent<DoorRotationLite>();
  }
  // What every caller does: start a swing unless one is running.
  static bool request(DoorRotationLite* d, Component* on = nullptr) {
    // The flag belongs to the door, not to the component that hosts the coroutine, so a swing
    // hosted elsewhere also blocks this one. The result tells whether a swing was started.
    if (d->RotationPending) return false;
    (on ? on : d)->startCoroutine(d->Move());
    return true;
  }
  // Runs until the swing ends, or returns at once if none is pending. The cap of 600 frames turns
  // a swing that never ends into a failure instead of a hang; the assertion leaves only this
  // helper, and the calling test goes on.
  static void settle(DoorRotationLite* d) {
    for (int i = 0; i < 600 && d->RotationPending; ++i) frames(1);
    ASSERT_FALSE(d->RotationPending);
  }
  // A hinged door is a child of its hinge and is turned by it, so the hinge's rotation is the one
  // to read; without a hinge the door turns itself.
  static float turnedYaw(DoorRotationLite* d) {
    return yawOf(d->hinge ? d->hinge->transform().rotation() : d->transform()->rotation());
  }
};

TEST_F(DoorTest, DefaultDoorSwingsToMinus90InAThirdOfASecondAndBack) {
  DoorRotationLite* d = makeDoor();
  frames(1);   // Start builds the hinge
  ASSERT_NE(d->hinge, nullptr);
  EXPECT_EQ(d->gameObject()->tag, "Door");
  EXPECT_EQ(d->hinge->name, "hinge");
  const Vec3 h = d->hinge->transform().position();
  EXPECT_NEAR(h.x, 1.5f, 1e-5f);   // left edge of a panel centred at x = 2
  EXPECT_NEAR(h.z, 3.0f, 1e-5f);

  const float expected[] = {-90.0f, 0.0f, -90.0f};
  for (float target : expected) {
    ASSERT_TRUE(request(d));
    int n = 0;
    while (d->RotationPending && n < 100) { frames(1); ++n; }
    // 1/3 s at 60 frames a second, plus the final landing step.
    EXPECT_GE(n, 20);
    EXPECT_LE(n, 22);
    EXPECT_LT(angleDiff(turnedYaw(d), target), 1e-3f) << target;
  }
  // The panel's centre went round the hinge line: open is a quarter turn towards +z.
  request(d);
  settle(d);
  request(d);
  settle(d);
  // The loop left the door open, so the two requests above shut it and opened it again. The centre
  // lies 0.5 from the hinge at (1.5, 3); a turn of -90 swings that offset from +x to +z, giving
  // (1.5, 3.5).
  const Vec3 c = d->transform()->position();
  EXPECT_NEAR(c.x, 1.5f, 1e-4f);
  EXPECT_NEAR(c.z, 3.5f, 1e-4f);
}

// The closed angle is the negated InitialAngle, and the open one lies 90 degrees from it, down for
// Left and up for Right: with 30, Left goes from -30 to -120 and Right from -30 to 60. State names
// the end last aimed at: 0 for open, 1 for closed.
TEST_F(DoorTest, EndAnglesFollowSideAndInitialAngle) {
  struct Case { SideOfRotation side; float initial; float closed; float open; };
  const Case cases[] = {
      {SideOfRotation::Left, 0, 0, -90},
      {SideOfRotation::Right, 0, 0, 90},
      {SideOfRotation::Left, 30, -30, -120},
      {SideOfRotation::Right, 30, -30, 60},
  };
  for (const Case& k : cases) {
    World::get().clearAll();
    DoorRotationLite* d = makeDoor();
    d->RotationSide = k.side;
    d->InitialAngle = k.initial;
    frames(1);
    EXPECT_LT(angleDiff(turnedYaw(d), k.closed), 1e-3f) << "closed, initial " << k.initial;
    request(d);
    settle(d);
    EXPECT_LT(angleDiff(turnedYaw(d), k.open), 1e-3f) << "open, initial " << k.initial;
    EXPECT_EQ(d->State, 0);
    request(d);
    settle(d);
    EXPECT_LT(angleDiff(turnedYaw(d), k.closed), 1e-3f) << "closed again, initial " << k.initial;
    EXPECT_EQ(d->State, 1);
  }
}

// The hinge is half the larger of the x and z scales away from the centre, turned with the door.
// For scale z 1.2 at yaw 90, Left is 0.6 along local +z, which points to world +x: 4 + 0.6 = 4.6.
TEST_F(DoorTest, HingeSitsOnTheEdgeAlongTheWiderAxis) {
  struct Case { PositionOfHinge side; Vec3 scale; float yaw; Vec3 hinge; };
  const Vec3 p{4, 1, -2};
  const Case cases[] = {
      {PositionOfHinge::Left, {1, 2, 0.1f}, 0, {3.5f, 1, -2}},
      {PositionOfHinge::Right, {1, 2, 0.1f}, 0, {4.5f, 1, -2}},
      // Equal x and z: the width is taken along z.
      {PositionOfHinge::Left, {1, 2, 1}, 0, {4, 1, -1.5f}},
      {PositionOfHinge::Right, {1, 2, 1}, 0, {4, 1, -2.5f}},
      {PositionOfHinge::Left, {1, 2, 0.1f}, 90, {4, 1, -1.5f}},
      {PositionOfHinge::Right, {1, 2, 0.1f}, 90, {4, 1, -2.5f}},
      {PositionOfHinge::Left, {0.1f, 2, 1.2f}, 90, {4.6f, 1, -2}},
      {PositionOfHinge::Right, {0.1f, 2, 1.2f}, 90, {3.4f, 1, -2}},
  };
  for (const Case& k : cases) {
    World::get().clearAll();
    DoorRotationLite* d = makeDoor(p, k.scale, k.yaw);
    d->HingePosition = k.side;
    frames(1);
    ASSERT_NE(d->hinge, nullptr);
    const Vec3 h = d->hinge->transform().position();
    EXPECT_NEAR(h.x, k.hinge.x, 1e-4f) << "yaw " << k.yaw << " scale x " << k.scale.x;
    EXPECT_NEAR(h.y, k.hinge.y, 1e-4f);
    EXPECT_NEAR(h.z, k.hinge.z, 1e-4f) << "yaw " << k.yaw << " scale x " << k.scale.x;
    // The door keeps its place in the world when it goes under the hinge.
    EXPECT_NEAR(glm::length(d->transform()->position() - p), 0.0f, 1e-4f);
  }
}

// Neither pair of settings builds a hinge, so the door's position must not change. The swing is
// relative to the starting yaw: 40 - 90 = -50.
TEST_F(DoorTest, PivotedDoorTurnsAboutItsOwnOriginFromItsStartRotation) {
  for (auto [scale, pivot] : {std::pair{ScaleOfDoor::Other, PositionOfPivot::Centered},
                              std::pair{ScaleOfDoor::Native3DUnits, PositionOfPivot::CorrectlyPositioned}}) {
    World::get().clearAll();
    DoorRotationLite* d = makeDoor({1, 0, 1}, {1, 1, 1}, 40);
    d->DoorScale = scale;
    d->PivotPosition = pivot;
    frames(1);
    EXPECT_EQ(d->hinge, nullptr);
    request(d);
    settle(d);
    EXPECT_LT(angleDiff(yawOf(d->transform()->rotation()), 40 - 90), 1e-3f);
    EXPECT_NEAR(glm::length(d->transform()->position() - Vec3(1, 0, 1)), 0.0f, 1e-5f);
  }
}

TEST_F(DoorTest, SwingLimitFixesTheDoorForGood) {
  DoorRotationLite* limited = makeDoor({0, 1, 0});
  limited->TimesMoveable = 1;
  DoorRotationLite* free = makeDoor({5, 1, 0});
  frames(1);
  // With a limit of 1 the first request opens the limited door and the next two leave it open;
  // they must still end with the flag cleared, or later requests would be refused.
  for (int i = 0; i < 3; ++i) {
    request(limited);
    request(free);
    settle(limited);
    settle(free);
    EXPECT_LT(angleDiff(turnedYaw(limited), -90), 1e-3f) << "request " << i;
    EXPECT_FALSE(limited->RotationPending);
  }
  EXPECT_EQ(limited->TimesRotated, 1);
  // Three swings leave the count at 0 here: it advances only on a door that was given a limit.
  EXPECT_EQ(free->TimesRotated, 0);
  EXPECT_LT(angleDiff(turnedYaw(free), -90), 1e-3f);   // open, shut, open
}

TEST_F(DoorTest, FirstStepMovesAtOnceAndTheLastExtraStepLandsOnTheTarget) {
  DoorRotationLite* d = makeDoor();
  d->Speed = 2;   // half a second, eighth-second frames: exact sums
  // This frame also sets the frame time used by the first step, which runs inside the request:
  // 0.125 s times Speed 2 gives u = 1/4.
  frames(1, 0.125f);
  const size_t before = Scheduler::get().routineCount();
  ASSERT_TRUE(request(d));
  EXPECT_TRUE(d->RotationPending);
  // Moved in the frame of the request, by the weight of u = 1/4 (about 14 degrees).
  EXPECT_LT(turnedYaw(d), -10.0f);
  // An even, uneased step would have turned 22.5 degrees, so this bound also shows that the swing
  // starts slowly.
  EXPECT_GT(turnedYaw(d), -16.0f);
  // A second caller in the same frame sees the flag and starts nothing.
  EXPECT_FALSE(request(d));
  EXPECT_EQ(Scheduler::get().routineCount(), before + 1);
  frames(3, 0.125f);   // progress 0.5: on the target
  EXPECT_LT(angleDiff(turnedYaw(d), -90), 1e-4f);
  EXPECT_TRUE(d->RotationPending);
  frames(1, 0.125f);   // the step that starts at exactly 1/Speed still runs
  EXPECT_TRUE(d->RotationPending);
  // Progress went from 0.5 to 0.625 in the extra step. That is past 1/Speed, so the coroutine now
  // ends and clears the flag, and the door has not overshot.
  frames(1, 0.125f);
  EXPECT_FALSE(d->RotationPending);
  EXPECT_LT(angleDiff(turnedYaw(d), -90), 1e-4f);
}

TEST_F(DoorTest, DoorLeftBetweenItsAnglesGoesToTheTargetOfItsState) {
  DoorRotationLite* d = makeDoor();
  frames(1);
  request(d);
  frames(5);   // part way open, then the swing is cut short
  d->stopAllCoroutines();
  // Stopping the coroutine skips the code at its end that clears the flag; left set, it would make
  // the next request return false.
  d->RotationPending = false;
  EXPECT_EQ(d->State, 0);
  // State still says open, so the new swing carries on to -90 instead of turning back.
  request(d);
  settle(d);
  EXPECT_LT(angleDiff(turnedYaw(d), -90), 1e-3f);
}

TEST_F(DoorTest, SoundFollowsThePlayersPressesNotTheDoor) {
  DoorRotationLite* d = makeDoor();
  auto* sounds = d->gameObject()->addComponent<DoorAudioSourceScript>();
  GameObject* openObj = World::get().createObject("Open", d->transform());
  GameObject* closeObj = World::get().createObject("Close", d->transform());
  sounds->DoorOpenSound = openObj->addComponent<AudioSource>();
  sounds->DoorCloseSound = closeObj->addComponent<AudioSource>();
  sounds->DoorOpenSound->clip = Assets::find<AudioClip>("door_creak_open");
  sounds->DoorCloseSound->clip = Assets::find<AudioClip>("door_close");
  GameObject* enemy = World::get().createObject("EnemyDoorOpener");
  auto* enemyCaller = enemy->addComponent<DoorAudioSourceScript>();   // any component can host the swing
  frames(1);
  // The test never assigns DoorSound; the door finds the holder on its own object.
  EXPECT_EQ(d->DoorSound, sounds);

  // The enemy opens it: no sound, flag untouched.
  request(d, enemyCaller);
  settle(d);
  EXPECT_TRUE(d->DoorOpenCloseCheck);
  EXPECT_FALSE(sounds->DoorOpenSound->isPlaying());

  // The player's press closes the door, yet plays the open sound.
  Log::clear();
  // The swing and the sound are separate coroutines. Only a press runs the second one, so
  // DoorOpenCloseCheck alternates with presses and falls out of step once someone else moves the
  // door.
  ASSERT_TRUE(request(d));
  d->startCoroutine(d->DoorOpenCloseFunction());
  EXPECT_TRUE(Log::contains("Trigger Door Open"));
  EXPECT_TRUE(sounds->DoorOpenSound->isPlaying());
  EXPECT_FALSE(sounds->DoorCloseSound->isPlaying());
  EXPECT_FALSE(d->DoorOpenCloseCheck);
  settle(d);
  EXPECT_LT(angleDiff(turnedYaw(d), 0), 1e-3f);

  // The door is shut now and this press opens it, but the flag is false and picks the close sound.
  request(d);
  d->startCoroutine(d->DoorOpenCloseFunction());
  EXPECT_TRUE(Log::contains("Trigger Door Close"));
  EXPECT_TRUE(sounds->DoorCloseSound->isPlaying());
  EXPECT_TRUE(d->DoorOpenCloseCheck);
}

TEST_F(DoorTest, DoorWithoutSoundHolderStillSwingsAndPressesOnlyLog) {
  DoorRotationLite* d = makeDoor();
  frames(1);
  EXPECT_EQ(d->DoorSound, nullptr);
  request(d);
  d->startCoroutine(d->DoorOpenCloseFunction());
  settle(d);
  EXPECT_LT(angleDiff(turnedYaw(d), -90), 1e-3f);
  // The flag flips even with nothing to play.
  EXPECT_FALSE(d->DoorOpenCloseCheck);
}

TEST_F(DoorTest, VisualizedHingeGetsAMarkerCube) {
  DoorRotationLite* d = makeDoor();
  d->VisualizeHinge = true;
  frames(1);
  GameObject* m = World::get().find("HingeMarker");
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(glm::length(m->transform().position() - d->hinge->transform().position()), 0.0f, 1e-5f);
  EXPECT_NEAR(m->transform().localScale().x, 0.25f, 1e-6f);
}

// The camera sits at height 0.8 and looks along +z at a panel that spans heights 0 to 2, with its
// near face at z = 1.95. The ray therefore meets the door within the default reach but not within
// 1.5.
class DoorDetectionTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    // Matches the 0.02 s frames used below, so that one frame is one physics step.
    Time::setFixedDeltaTime(0.02f);
    player = World::get().createObject("Body");
    GameObject* cam = World::get().createObject("Camera", &player->transform());
    cam->tag = "MainCamera";
    cam->transform().setLocalPosition(Vec3(0, 0.8f, 0));
    cam->addComponent<Camera>();
    user = player->addComponent<DoorDetectionLite>();
    door = makeDoor({0, 1, 2}, {1, 2, 0.1f});
    door->PivotPosition = PositionOfPivot::CorrectlyPositioned;
    door->gameObject()->addComponent<BoxCollider>();
  }
  void TearDown() override {
    // Key state outlives the world, and a test may end with the key still down; it would open
    // doors in the next one.
    Input::reset();
    DoorTest::TearDown();
  }
  GameObject* player = nullptr;
  DoorDetectionLite* user = nullptr;
  DoorRotationLite* door = nullptr;
};

TEST_F(DoorDetectionTest, HeldKeySwingsTheDoorInReachAgainAfterEachSwing) {
  door->TimesMoveable = 100;   // only to count the swings
  frames(2, 0.02f);
  EXPECT_EQ(player->name, "Player");
  EXPECT_EQ(player->tag, "Player");
  EXPECT_TRUE(Log::contains("no crosshair template"));
  EXPECT_TRUE(Log::contains("no prompt template"));
  EXPECT_TRUE(user->InReach);
  EXPECT_FALSE(door->RotationPending);

  Input::keyDown("e");
  frames(1, 0.02f);
  EXPECT_TRUE(door->RotationPending);
  // Turning about its centre the panel stays across the ray, so the held key keeps it going.
  frames(60, 0.02f);
  EXPECT_GE(door->TimesRotated, 3);
  Input::keyUp("e");
  // The swing under way when the key is released still runs to its end, so it has to finish before
  // the count is taken. The 30 frames after that last 0.6 s, longer than a swing, and would show a
  // new one.
  for (int i = 0; i < 60 && door->RotationPending; ++i) frames(1, 0.02f);
  const int swings = door->TimesRotated;
  frames(30, 0.02f);
  EXPECT_EQ(door->TimesRotated, swings);
  EXPECT_FALSE(door->RotationPending);
}

TEST_F(DoorDetectionTest, OutOfReachOrAnotherObjectStartsNothing) {
  user->Reach = 1.5f;   // the door is 2 away
  Input::keyDown("e");
  frames(3, 0.02f);
  EXPECT_FALSE(user->InReach);
  EXPECT_FALSE(door->RotationPending);
  // With the door back in reach, only its tag can stop the detection.
  user->Reach = 4;
  door->gameObject()->tag = "Untagged";
  frames(1, 0.02f);   // Start has run; the tag is now the test's
  EXPECT_FALSE(user->InReach);
  EXPECT_FALSE(door->RotationPending);
}

TEST_F(DoorDetectionTest, PromptIsShownInReachAndRemovedWhenTheRayLeaves) {
  Prefab prompt;
  prompt.name = "DoorPrompt";
  prompt.setRoot(nlohmann::json::parse(R"({"name": "DoorPrompt", "position": [0, 0.5, 0]})"));
  Prefab cross;
  cross.name = "Crosshair";
  cross.setRoot(nlohmann::json::parse(R"({"name": "Crosshair"})"));
  user->TextTemplate = &prompt;
  user->CrosshairTemplate = &cross;
  frames(2, 0.02f);
  ASSERT_NE(user->CrosshairTemplateInstance, nullptr);
  EXPECT_EQ(user->CrosshairTemplateInstance->transform().parent(), &player->transform());
  ASSERT_TRUE(user->TextActive);
  ASSERT_NE(user->TextTemplateInstance, nullptr);
  EXPECT_EQ(user->TextTemplateInstance->transform().parent(), &player->transform());
  GameObject* shown = user->TextTemplateInstance;
  frames(3, 0.02f);
  EXPECT_EQ(user->TextTemplateInstance, shown);   // one prompt, not one a frame

  // The camera is a child of the player, so turning the player swings the ray off the door.
  player->transform().setEulerAngles(Vec3(0, 180, 0));   // look away
  frames(2, 0.02f);
  EXPECT_FALSE(user->TextActive);
  EXPECT_EQ(user->TextTemplateInstance, nullptr);
  EXPECT_TRUE(shown->isDestroyed());
}

}  // namespace
