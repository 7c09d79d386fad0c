/*
 * Runs particle systems for a known number of frames and checks how many particles live, their
 * colour and their motion. Each test takes a red-to-blue jet from makeJet, which is already active
 * when returned, and may adjust it before stepping. Counts follow from rate times time until the
 * first particles die, and from rate times lifetime after that.
 */
#include <gtest/gtest.h>

#include "platform/anim/particle_system.h"
#include "platform/core/world_fixture.h"

using namespace bz;

class ParticleTest : public WorldTest {
 protected:
  ParticleSystem* makeJet(bool looping, float rate, float life) {
    GameObject* o = World::get().createObject("Tap");
    // Inactive until the fields are set, since activation starts the system with whatever values
    // it then has.
    o->setActive(false);
    auto* p = o->addComponent<ParticleSystem>();
    p->looping = looping;
    p->emissionRate = rate;
    p->startLifetime = life;
    p->duration = 1.0f;
    p->startSpeed = 3.0f;
    p->gravity = 1.0f;
    p->startColor = Color(1, 0, 0, 1);
    p->endColor = Color(0, 0, 1, 0);
    o->setActive(true);
    return p;
  }
};

TEST_F(ParticleTest, EmitsAtItsRateAndParticlesDieAtTheEndOfTheirLife) {
  auto* p = makeJet(true, 60.0f, 0.5f);
  frames(15);   // 0.25 s: none has lived out its life yet
  // 60 a second for 0.25 s gives 15; one either way allows for rounding in the emission timer.
  EXPECT_NEAR(p->particleCount(), 15, 1);
  frames(120);
  // Steady state: rate x lifetime (lifetimes vary by +-15 %).
  EXPECT_GT(p->particleCount(), 22);
  // 60 x 0.5 gives about 30, and the bounds leave 8 on either side.
  EXPECT_LT(p->particleCount(), 38);
  for (const auto& q : p->particles()) EXPECT_LT(q.age, q.lifetime);
}

TEST_F(ParticleTest, ColourFollowsTheParticleAge) {
  auto* p = makeJet(true, 30.0f, 1.0f);
  frames(40);
  ASSERT_GT(p->particleCount(), 0);
  for (const auto& q : p->particles()) {
    const float u = q.age / q.lifetime;
    // From (1,0,0,1) to (0,0,1,0): a quarter through its life a particle has red 0.75, blue 0.25
    // and alpha 0.75.
    EXPECT_NEAR(q.color.r, 1.0f - u, 1e-4f);
    EXPECT_NEAR(q.color.b, u, 1e-4f);
    EXPECT_NEAR(q.color.a, 1.0f - u, 1e-4f);
  }
}

TEST_F(ParticleTest, ParticlesLeaveAlongTheConeAndFall) {
  auto* p = makeJet(true, 120.0f, 2.0f);
  p->spread = 10.0f;
  frames(1);
  ASSERT_GT(p->particleCount(), 0);
  for (const auto& q : p->particles()) EXPECT_GT(q.velocity.z, 0.0f) << "forward is +Z";
  frames(60);
  float lowest = 0;
  for (const auto& q : p->particles()) lowest = std::min(lowest, q.position.y);
  EXPECT_LT(lowest, -1.0f) << "gravity pulls the oldest ones down";
}

TEST_F(ParticleTest, OneShotSystemStopsEmittingAfterItsDurationAndThenStops) {
  auto* p = makeJet(false, 60.0f, 0.3f);
  frames(70);   // past the 1 s duration
  EXPECT_FALSE(p->isEmitting());
  // Half a second outlasts the longest life, 0.3 s plus 15 %, or 0.345 s.
  frames(30);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleTest, BurstAndHidingClears) {
  auto* p = makeJet(false, 0.0f, 1.0f);
  p->burstCount = 25;
  // A fresh start is needed: activation inside makeJet came before burstCount was set. With a rate
  // of 0 the burst is the sole source of particles.
  p->play();
  EXPECT_EQ(p->particleCount(), 25);
  p->gameObject()->setActive(false);
  EXPECT_EQ(p->particleCount(), 0);
  p->gameObject()->setActive(true);   // plays on awake again: the burst comes back
  EXPECT_EQ(p->particleCount(), 25);
}

TEST_F(ParticleTest, StopLetsLiveParticlesRunOut) {
  auto* p = makeJet(true, 60.0f, 0.5f);
  frames(30);
  p->stop();
  const int live = p->particleCount();
  EXPECT_GT(live, 0);
  frames(1);
  EXPECT_LE(p->particleCount(), live);
  // With the frame above, 41 frames or 0.68 s pass, more than the longest life of 0.575 s.
  frames(40);
  EXPECT_EQ(p->particleCount(), 0);
}
