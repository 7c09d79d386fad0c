/*
 * Checks that tweens follow their easing curve, end exactly on their target and leave the object
 * alone afterwards. Tests fill a TweenArgs table, start a tween on a child object and step frames
 * of 1/60 s. Later calls on the same object matter as well: a valid one takes over from the
 * running tween, one without its key changes nothing. Final values are compared for exact
 * equality, so an end that is merely close fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/tween.h"
#include "platform/core/world_fixture.h"

using namespace bz;

class TweenTest : public WorldTest {
 protected:
  GameObject* parent = nullptr;
  GameObject* car = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    parent = World::get().createObject("Shaft");
    // The offset keeps local and world positions 10 apart on x, so a tween working in the wrong
    // space misses plainly.
    parent->transform().setPosition({10, 0, 0});
    car = World::get().createObject("Car", &parent->transform());
  }
  // The table sets no easing and no delay, so a test using it as it stands gets the defaults;
  // others add keys before passing it on.
  static TweenArgs move(Vec3 to, float time, bool local) {
    TweenArgs a;
    a["position"] = to;
    a["time"] = time;
    a["islocal"] = local;
    return a;
  }
};

TEST_F(TweenTest, DefaultEasingIsExponentialEaseOut) {
  for (float u : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f})
    EXPECT_NEAR(Tween::ease(EaseType::EaseOutExpo, u), u == 0.0f ? 0.0f : 1.0f - std::exp2(-10.0f * u), 1e-6f);
  // The bare formula would give about 0.99902 at 1, so the end of the curve has to be a case of
  // its own.
  EXPECT_EQ(Tween::ease(EaseType::EaseOutExpo, 1.0f), 1.0f);
}

// Local and world destinations both end exactly on the point when the time is up.
class TweenEnd : public TweenTest, public ::testing::WithParamInterface<bool> {};
TEST_P(TweenEnd, SetsTheExactDestinationWhenTimeIsUp) {
  const bool local = GetParam();
  const Vec3 to{0.3f, 7.1f, -2.9f};
  Tween::moveTo(car, move(to, 1.0f, local));
  frames(30);   // half way in time
  const Vec3 mid = local ? car->transform().localPosition() : car->transform().position();
  const Vec3 from = local ? Vec3(0) : Vec3(10, 0, 0);
  // Half way in time this is 1 - 2^-5 = 0.96875, so y has gone from 0 to about 6.88 of 7.1.
  const float share = 1.0f - std::exp2(-10.0f * 0.5f);
  EXPECT_NEAR(mid.y, from.y + (to.y - from.y) * share, 1e-3f);
  EXPECT_NE(mid, to);
  frames(31);   // one spare frame: 60 steps of 1/60 may add up to a hair under 1 s
  // Bit for bit what setting the destination directly gives, not 1 - 2^-10 of the way.
  GameObject* ref = World::get().createObject("Reference", &parent->transform());
  if (local) ref->transform().setLocalPosition(to); else ref->transform().setPosition(to);
  const Vec3 end = local ? car->transform().localPosition() : car->transform().position();
  // A world position passes through the parent's transform and may pick up rounding. The reference
  // object goes the same way, which is what makes exact equality fair.
  EXPECT_EQ(end, local ? ref->transform().localPosition() : ref->transform().position());
  EXPECT_FALSE(Tween::isRunning(car));
  frames(10);
  // A finished tween must not write to the object again.
  EXPECT_EQ(car->transform().localPosition(), ref->transform().localPosition());
}
INSTANTIATE_TEST_SUITE_P(Spaces, TweenEnd, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Local" : "World"; });

TEST_F(TweenTest, NewTweenReplacesTheRunningOne) {
  Tween::moveTo(car, move({0, 10, 0}, 1.0f, true));
  frames(18);   // 0.3 s
  const Vec3 leftAt = car->transform().localPosition();
  // 0.3 s into the curve the share is 1 - 2^-3 = 0.875, so y is about 8.75. Being well above the
  // new target, the next frame must show a fall.
  ASSERT_GT(leftAt.y, 5.0f);
  Tween::moveTo(car, move({0, -4, 0}, 0.5f, true));
  frames(1);
  EXPECT_LT(car->transform().localPosition().y, leftAt.y) << "heads for the new point from where it was";
  frames(30);
  EXPECT_EQ(car->transform().localPosition(), Vec3(0, -4, 0));
  frames(60);   // the old tween's time passes: it must not pull the car back
  EXPECT_EQ(car->transform().localPosition(), Vec3(0, -4, 0));
}

TEST_F(TweenTest, RotateToEndsOnTheExactRotation) {
  TweenArgs a;
  a["rotation"] = Vec3(0, 90, 0);
  a["time"] = 0.5f;
  a["islocal"] = true;
  Tween::rotateTo(car, a);
  frames(10);
  // Ten of thirty frames give a share of about 0.90, near 81 degrees; a linear turn would be at 30
  // and fail.
  const float mid = car->transform().localEulerAngles().y;
  EXPECT_GT(mid, 45.0f);
  EXPECT_LT(mid, 90.0f);
  frames(30);
  GameObject* ref = World::get().createObject("Reference", &parent->transform());
  ref->transform().setLocalRotation(quatFromEuler({0, 90, 0}));
  // Quaternions are compared because Euler angles read back from one may differ by rounding.
  EXPECT_EQ(car->transform().localRotation(), ref->transform().localRotation());
}

TEST_F(TweenTest, RotateToWithoutRotationLeavesTheObjectAlone) {
  Tween::moveTo(car, move({0, 5, 0}, 1.0f, true));
  frames(6);
  // The missing "rotation" key has to be noticed before the running tween is replaced, or the move
  // would be lost.
  Tween::rotateTo(car, move({0, 5, 0}, 1.0f, true));   // a table with a position only
  EXPECT_TRUE(Tween::isRunning(car)) << "the running move is not cancelled";
  EXPECT_EQ(car->transform().localRotation(), Quat(1, 0, 0, 0));
  frames(60);
  EXPECT_EQ(car->transform().localPosition(), Vec3(0, 5, 0));
}

TEST_F(TweenTest, FrozenTimeHoldsTheTween) {
  Tween::moveTo(car, move({0, 1, 0}, 0.5f, true));
  frames(6);
  const Vec3 held = car->transform().localPosition();
  Time::setTimeScale(0.0f);
  // Two seconds of frames, four times the tween's length, so a tween running on unscaled time
  // would have finished.
  frames(120);
  EXPECT_EQ(car->transform().localPosition(), held);
  Time::setTimeScale(1.0f);
  frames(30);
  EXPECT_EQ(car->transform().localPosition(), Vec3(0, 1, 0));
}

TEST_F(TweenTest, DelayWaitsBeforeMoving) {
  TweenArgs a = move({0, 2, 0}, 0.5f, true);
  a["delay"] = 0.25f;
  // Linear pace makes the position below a plain proportion of the time.
  a["easetype"] = std::string("linear");
  Tween::moveTo(car, a);
  frames(12);
  EXPECT_EQ(car->transform().localPosition(), Vec3(0));
  // 27 frames are 0.45 s; less the 0.25 s delay, 0.2 s of 0.5 s have run, so y is about 0.8.
  frames(15);   // 0.2 s of motion at a linear pace
  EXPECT_NEAR(car->transform().localPosition().y, 2.0f * 0.2f / 0.5f, 0.05f);
  frames(20);
  EXPECT_EQ(car->transform().localPosition(), Vec3(0, 2, 0));
}

TEST_F(TweenTest, ZeroTimeJumpsAtOnce) {
  Tween::moveTo(car, move({1, 2, 3}, 0.0f, true));
  // No frame has run, so the call itself must place the object.
  EXPECT_EQ(car->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_FALSE(Tween::isRunning(car));
}
