#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/footsteps.h"
#include "platform/core/world_fixture.h"

using namespace bz;

// A body with its step sounds on a child, as the player rig carries them.
class FootstepsTest : public WorldTest {
 protected:
  GameObject* body = nullptr;
  Footsteps* feet = nullptr;
  AudioSource* sound = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    body = World::get().createObject("Player");
    GameObject* f = World::get().createObject("Footsteps", &body->transform());
    sound = f->addComponent<AudioSource>();
    sound->clip = Assets::find<AudioClip>("footstep");
    feet = f->addComponent<Footsteps>();
    frames(1);
  }
  // Moves the body by `step` every frame for `seconds`.
  void walk(Vec3 step, float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      body->transform().setPosition(body->transform().position() + step);
      frames(1);
    }
  }
};

TEST_F(FootstepsTest, StepsComeFasterTheFasterTheBodyGoes) {
  struct Case { float speed; int steps; };
  // 6 s at each speed; a step every 0.75 m, the first half a stride in.
  const Case cases[] = {{0.0f, 0}, {0.2f, 0}, {1.2f, 10}, {2.4f, 19}};
  for (const Case& c : cases) {
    feet->steps = 0;
    body->transform().setPosition({0, 0, 0});
    frames(30);   // stands first
    walk({c.speed / 60.0f, 0, 0}, 6.0f);
    EXPECT_NEAR(feet->steps, c.steps, 1) << c.speed << " m/s";
  }
}

TEST_F(FootstepsTest, AStepPlaysTheStepSound) {
  walk({0, 0, 2.0f / 60.0f}, 0.5f);
  ASSERT_GT(feet->steps, 0);
  EXPECT_FALSE(sound->oneShots_.empty());
  EXPECT_NEAR(sound->pitch, 1.0f, feet->pitchSpread + 1e-4f);
}

TEST_F(FootstepsTest, NoStepsWhenMovedInOneGoFallingOrFrozen) {
  struct Case { const char* label; Vec3 step; float timeScale; };
  const Case cases[] = {
      {"teleported every frame", {2.0f, 0, 0}, 1},
      {"falling", {0.5f / 60.0f, -6.0f / 60.0f, 0}, 1},
      {"game frozen", {2.0f / 60.0f, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    feet->steps = 0;
    Time::setTimeScale(c.timeScale);
    walk(c.step, 2.0f);
    Time::setTimeScale(1);
    EXPECT_EQ(feet->steps, 0) << c.label;
  }
}

TEST_F(FootstepsTest, MovedOnlyOnSomeFramesStillWalks) {
  // A controller moving in fixed steps covers ground on two frames of three.
  for (int i = 0; i < 180; ++i) {
    if (i % 3) body->transform().setPosition(body->transform().position() + Vec3(0.03f, 0, 0));
    frames(1);
  }
  EXPECT_NEAR(feet->steps, 5, 1) << "3.6 m walked";
}
