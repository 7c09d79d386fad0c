/*
 * Pins down the conventions other code builds on: angles in degrees, the direction of positive
 * turns, and the bounds and repeatability of Random.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "world_fixture.h"

using namespace bz;

TEST(Math, EulerRoundTripsAndAxesMatchTheWorldConvention) {
  for (Vec3 e : {Vec3(0, 0, 0), Vec3(0, 90, 0), Vec3(30, 45, 10), Vec3(350, 270, 5), Vec3(80, 10, 200)}) {
    const Quat q = quatFromEuler(e);
    const Quat back = quatFromEuler(eulerFromQuat(q));
    // q and -q are the same rotation, hence the abs. Comparing rotations also allows different
    // angles that mean the same turn.
    EXPECT_GT(std::abs(glm::dot(q, back)), 0.99999f) << e.x << "," << e.y << "," << e.z;
  }
  // Yaw +90 turns forward (+Z) to the right (+X); pitch +90 turns forward down.
  const Vec3 f1 = quatFromEuler({0, 90, 0}) * kForward;
  EXPECT_NEAR(glm::length(f1 - Vec3(1, 0, 0)), 0, 1e-5f);
  const Vec3 f2 = quatFromEuler({90, 0, 0}) * kForward;
  EXPECT_NEAR(glm::length(f2 - Vec3(0, -1, 0)), 0, 1e-5f);
  // Angles are reported without a sign: -90 comes back as 270.
  EXPECT_NEAR(eulerFromQuat(quatFromEuler({0, -90, 0})).y, 270.0f, 1e-3f);
}

TEST(Math, RandomRangesExcludeIntTopAndIncludeFloatEnds) {
  Random::seed(7);
  bool sawTop = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = Random::range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawTop |= v == 2;
    const float f = Random::range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawTop);
  // An empty int range gives its lower end.
  EXPECT_EQ(Random::range(5, 5), 5);
  Random::seed(7);
  const int a = Random::range(0, 1000);
  Random::seed(7);
  EXPECT_EQ(Random::range(0, 1000), a);
}

TEST_F(WorldTest, LookAtAndRotateAround) {
  GameObject* o = World::get().createObject("O");
  o->transform().lookAt(Vec3(0, 0, -5));
  EXPECT_NEAR(glm::length(o->transform().forward() - Vec3(0, 0, -1)), 0, 1e-5f);
  o->transform().setPosition({1, 0, 0});
  // lookAt left a half turn behind; clearing it makes the 90 below come from rotateAround alone.
  o->transform().setRotation(Quat(1, 0, 0, 0));
  o->transform().rotateAround({0, 0, 0}, kUp, 90);
  // A quarter turn about up carries +X to -Z.
  EXPECT_NEAR(glm::length(o->transform().position() - Vec3(0, 0, -1)), 0, 1e-5f);
  EXPECT_NEAR(o->transform().eulerAngles().y, 90.0f, 1e-3f);
}
