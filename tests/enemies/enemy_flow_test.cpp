/*
 * Plays enemy behaviour out over simulated seconds on a baked floor: patrol and traps, noises,
 * bullets, blows, the raised cross and a player off the mesh. The tests set flags or move objects
 * as other parts of the game would, step frames, then read back state such as the pose, the agent
 * and the shared flags. Delays are bracketed by a check just before the due time and one just
 * after, so the step lengths within a test add up and must be changed together. Scene order
 * matters: floor() precedes bake(), and player() precedes enemy(), which copies the player pointer
 * into the script.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "enemy_fixture.h"
#include "platform/core/log.h"
#include "platform/data/scene_loader.h"

using namespace bz;

namespace {

// A trap template as the item templates make it: an object tagged "TrapHurt".
Prefab* trapTemplate() {
  // Looked up first, so repeated calls share one registered template; the trap table below asks
  // for it several times in one test.
  if (Prefab* p = Assets::find<Prefab>("TestTrap")) return p;
  auto p = std::make_unique<Prefab>();
  p->name = "TestTrap";
  p->setRoot({{"name", "TestTrap"}, {"tag", "TrapHurt"}});
  return Assets::add(std::move(p));
}

// Counts by tag, so traps a test places itself and traps the enemy lays are counted alike.
int traps() { return int(GameObject::findGameObjectsWithTag("TrapHurt").size()); }

}  // namespace

class EnemyFlow : public EnemyTest {
 protected:
  // Three waypoints on an open floor, the player far off, the enemy in the middle.
  EnemyScript* patrolScene() {
    floor();
    bake();
    waypoint("WayPointA", {-6, 0, -6});
    waypoint("WayPointB", {6, 0, -6});
    waypoint("WayPointC", {0, 0, 6});
    player({40, 0, 40});   // out of her sight: these tests are about the patrol
    EnemyScript* e = enemy({0, 0, 0});
    e->TrapObject = trapTemplate();
    return e;
  }
  // Runs until the enemy stands at her current waypoint (at most `limit` seconds).
  static bool arrive(EnemyScript* e, float limit = 20) {
    // At 60 frames a second the default limit of 20 s is 1200 frames.
    for (int i = 0; i < int(limit * 60); ++i) {
      frames(1);
      // The index is read again each frame, so the check follows her current waypoint. The 0.25
      // lies just outside her patrol stopping distance of 0.2; a radius below that might never be
      // reached.
      if (flat(pos(e), e->WayPoints[size_t(e->value)]->transform().position()) < 0.25f) return true;
    }
    return false;
  }
};

TEST_F(EnemyFlow, PatrolWaitsFiveSecondsAtEachWaypointThenWalksToAnotherAndLaysATrap) {
  EnemyScript* e = patrolScene();
  frames(1);
  ASSERT_TRUE(arrive(e));
  const int first = e->value;
  seconds(0.5f);
  EXPECT_EQ(pose(e), "Idle");
  EXPECT_FALSE(e->velocityCheck) << "the arrival started one next-waypoint routine and disarmed the test";
  // 0.5 + 4.3 = 4.8 s since the arrival, just short of the 5 s wait; the next 0.4 s carries the
  // clock to 5.2 s, past it.
  seconds(4.3f);
  EXPECT_EQ(e->value, first) << "still waiting before 5 s";
  EXPECT_EQ(traps(), 0);
  seconds(0.4f);
  EXPECT_NE(e->value, first) << "a different waypoint after 5 s";
  EXPECT_EQ(e->previousValue, first);
  EXPECT_EQ(pose(e), "Walk");
  EXPECT_FLOAT_EQ(e->Agent->speed, 1.5f);
  const Vec3 setOff = pos(e);
  seconds(2.8f);
  EXPECT_EQ(traps(), 0);
  Vec3 there = pos(e);
  // The position is taken before each frame, so it ends up holding where she stood when the trap's
  // frame began. At 1.5 units a second she covers 0.025 a frame, more than the 0.01 allowed below,
  // so a reading taken after the frame would not match.
  for (int i = 0; i < 30 && traps() == 0; ++i) {
    there = pos(e);
    frames(1);
  }
  ASSERT_EQ(traps(), 1) << "a trap 3 s after walking on";
  GameObject* trap = GameObject::findWithTag("TrapHurt");
  EXPECT_GT(flat(trap->transform().position(), setOff), 1.0f) << "laid where she is by then, not where she set off";
  EXPECT_LT(flat(trap->transform().position(), there), 0.01f);
}

// The rows bracket the limit: an empty house gains a trap, five become six, and six stay six.
TEST_F(EnemyFlow, TrapsAreLaidUpToSixInTheHouse) {
  struct Row { int before, after; };
  const Row rows[] = {{0, 1}, {5, 6}, {6, 6}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.before);
    // Traps left from the previous row would be counted in this one, so the scene is rebuilt from
    // nothing.
    World::get().clearAll();
    EnemyScript* e = patrolScene();
    for (int i = 0; i < r.before; ++i) instantiate(*trapTemplate(), Vec3(-10, 0, float(i)), Quat(1, 0, 0, 0));
    frames(1);
    // A zero delay skips the wait, leaving the 3 s before the trap. The nearest waypoint is 6
    // away, nearly 4 s at walking speed, so no arrival starts a second routine within the 3.1 s.
    e->startCoroutine(e->NextPositionSetTimeDelay(0.0f));
    seconds(3.1f);
    EXPECT_EQ(traps(), r.after);
  }
}

TEST_F(EnemyFlow, ANoiseDrawsHerAtRunningSpeedAndHerContactSendsHerOnSevenSecondsLater) {
  EnemyScript* e = patrolScene();
  frames(1);
  GameObject* bucket = make("Bucket", {-4, 0, 3});
  health_->NoiseSource = bucket;
  EnemyScript::ObjectHitonGroundCheck = true;
  frames(1);
  EXPECT_EQ(pose(e), "Run");
  EXPECT_FLOAT_EQ(e->Agent->speed, 3.0f);
  EXPECT_FLOAT_EQ(e->Agent->stoppingDistance, 0.0f);
  // The destination follows the source every frame.
  bucket->transform().setPosition({-5, 0, 2});
  frames(1);
  EXPECT_LT(flat(e->Agent->destination(), {-5, 0, 2}), 0.1f);
  // What the noise maker does when her trigger volume meets it, still running.
  for (int i = 0; i < 600 && flat(pos(e), pos(bucket)) > 0.6f; ++i) frames(1);
  ASSERT_LT(flat(pos(e), pos(bucket)), 0.6f);
  // The flag goes down before the reset; left up, it would send her running to the source again on
  // the next frame.
  EnemyScript::ObjectHitonGroundCheck = false;
  e->ResetPatrollingFunction();
  EXPECT_EQ(pose(e), "Idle");
  const int before = e->value;
  seconds(4.8f);
  EXPECT_EQ(e->value, before) << "no new waypoint before her arrival's 5 s";
  EXPECT_LT(flat(pos(e), pos(bucket)), 0.3f) << "she stays at the source";
  // 4.8 + 2.4 = 7.2 s since the contact, just past the seven seconds.
  seconds(2.4f);
  EXPECT_EQ(pose(e), "Walk");
  EXPECT_FLOAT_EQ(e->Agent->speed, 1.5f);
  EXPECT_LT(flat(e->Agent->destination(), e->WayPoints[size_t(e->value)]->transform().position()), 0.2f)
      << "walking on to a waypoint within 7 s of the contact";
  EXPECT_GT(flat(pos(e), pos(bucket)), 0.5f);
}

TEST_F(EnemyFlow, ANoiseDuringTheWaitEndsTheRoutineWithoutChoosingAWaypoint) {
  EnemyScript* e = patrolScene();
  frames(1);
  e->startCoroutine(e->NextPositionSetTimeDelay(5.0f));
  const int before = e->value;
  seconds(2);
  health_->NoiseSource = make("Bucket", {3, 0, 3});
  EnemyScript::ObjectHitonGroundCheck = true;
  // 2 + 6.5 = 8.5 s, beyond both the 5 s wait and the 3 s that would follow it before a trap, so
  // an uninterrupted routine would have shown by now.
  seconds(6.5f);
  EXPECT_EQ(e->value, before);
  EXPECT_EQ(traps(), 0) << "the routine ended before its trap";
}

TEST_F(EnemyFlow, ABulletStandsHerStillForThirtySecondsAndClearsAPendingNoise) {
  EnemyScript* e = patrolScene();
  frames(1);
  seconds(1);
  health_->NoiseSource = make("Bucket", {3, 0, 3});
  EnemyScript::ObjectHitonGroundCheck = true;
  GameObject* bullet = make("Bullet", pos(e) + Vec3(0, 1, 3));
  bullet->tag = "Bullet";
  auto* bc = bullet->addComponent<SphereCollider>();
  bc->radius = 0.05f;
  bc->isTrigger = true;
  // Each frame closes a fifth of the gap to her present position, so the bullet follows her as she
  // walks: from 3 away it is about 0.4 away after nine frames, within reach of her trigger volume.
  // The frame limit keeps a missed contact from looping forever.
  for (int i = 0; i < 60 && !e->StandCheck; ++i) {
    bullet->transform().setPosition(glm::mix(pos(bullet), pos(e) + Vec3(0, 1, 0), 0.2f));
    frames(1);
  }
  ASSERT_TRUE(e->StandCheck);
  World::get().destroy(bullet);
  frames(1);
  EXPECT_TRUE(e->Agent->isStopped);
  EXPECT_FALSE(EnemyScript::ObjectHitonGroundCheck);
  EXPECT_EQ(pose(e), "StandIdle");
  EXPECT_FALSE(e->StandTimeDelayCheck) << "the recovery routine started once";
  seconds(1);
  const Vec3 stood = pos(e);
  // With the second above this makes about 29.5 s of standing; the 0.6 s further down passes the
  // thirty.
  seconds(28.5f);
  EXPECT_TRUE(e->StandCheck);
  EXPECT_LT(flat(pos(e), stood), 0.05f);
  seconds(0.6f);
  EXPECT_FALSE(e->StandCheck);
  EXPECT_FALSE(e->Agent->isStopped);
  EXPECT_TRUE(e->StandTimeDelayCheck);
  EXPECT_EQ(pose(e), "Walk");
  seconds(1);
  EXPECT_GT(flat(pos(e), stood), 0.5f) << "she walks on";
}

TEST_F(EnemyFlow, TheFirstBlowHalvesAndStandsHerFiveSecondsThenAsksForTheRestartTheSecondKills) {
  floor();
  bake();
  waypoint("WayPointA", {-6, 0, -6});
  waypoint("WayPointB", {6, 0, -6});
  player({0, 0, 4});
  EnemyScript* e = enemy({0, 0, 0});
  e->BloodEffect = make("Blood", {0, 0, 0});
  e->HitSound_ = make("Hit", {0, 0, 0});
  e->BelzoraLaughSound = make("Laugh", {0, 0, 0});
  // Hidden beforehand, so finding them active later shows that the blow switched them on.
  for (GameObject* o : {e->BloodEffect, e->HitSound_, e->BelzoraLaughSound}) o->setActive(false);
  // Set by hand, so the chase starts without waiting for her sight to find the player.
  e->FollowPlayerCheck = true;
  frames(1);
  // She closes in and swings; the swing's stop call stands her and the blow lands at impact.
  for (int i = 0; i < 300 && e->firsttouch == 0; ++i) frames(1);
  ASSERT_EQ(e->firsttouch, 1);
  EXPECT_LT(flat(pos(e), pos(player_)), 1.5f);
  EXPECT_LT(angleBetween(e->transform()->forward(), Vec3(pos(player_).x, pos(e).y, pos(player_).z) - pos(e)), 15.0f)
      << "she faces the player";
  EXPECT_TRUE(e->StandCheck);
  EXPECT_FALSE(e->StandTimeDelayCheck);
  EXPECT_TRUE(e->Agent->isStopped);
  EXPECT_TRUE(e->BloodEffect->activeSelf());
  EXPECT_TRUE(e->HitSound_->activeSelf());
  EXPECT_TRUE(e->BelzoraLaughSound->activeSelf());
  seconds(1.05f);
  EXPECT_FALSE(e->BloodEffect->activeSelf());
  EXPECT_FALSE(e->HitSound_->activeSelf());
  EXPECT_TRUE(e->BelzoraLaughSound->activeSelf());
  EXPECT_FALSE(EnemyScript::BelzoraRestart);
  // 1.05 + 3.85 = 4.9 s after the blow, still short of five; the next 0.15 s makes 5.05.
  seconds(3.85f);
  EXPECT_FALSE(EnemyScript::BelzoraRestart);
  EXPECT_TRUE(e->StandCheck);
  seconds(0.15f);
  EXPECT_TRUE(EnemyScript::BelzoraRestart);
  EXPECT_FALSE(e->StandCheck);
  EXPECT_FALSE(e->BelzoraLaughSound->activeSelf());

  // The interaction loop's restart: hidden, shown again 0.1 s later; the chase goes on.
  EnemyScript::BelzoraRestart = false;
  e->gameObject()->setActive(false);
  seconds(0.1f);
  e->gameObject()->setActive(true);
  EXPECT_TRUE(e->FollowPlayerCheck);
  // The blood effect marks the second blow, because firsttouch stays at 1. It went dark a second
  // after the first blow, so seeing it lit means a new one.
  for (int i = 0; i < 300 && !e->BloodEffect->activeSelf(); ++i) frames(1);
  ASSERT_TRUE(e->BloodEffect->activeSelf()) << "the second blow";
  EXPECT_EQ(e->firsttouch, 1);
  // Longer than both the 1 s that hid the effects and the 5 s that raised the restart after the
  // first blow.
  seconds(6);
  EXPECT_TRUE(e->BloodEffect->activeSelf()) << "nothing is scheduled after the killing blow";
  EXPECT_FALSE(EnemyScript::BelzoraRestart);
  EXPECT_TRUE(e->StandCheck) << "she keeps standing";
}

TEST_F(EnemyFlow, WithTheCrossRaisedSheClosesInButNeverStrikes) {
  floor();
  bake();
  waypoint("WayPointA", {-6, 0, -6});
  waypoint("WayPointB", {6, 0, -6});
  player({0, 0, 4});
  EnemyScript* e = enemy({0, 0, 0});
  e->FollowPlayerCheck = true;
  cross_::crossOn = true;
  seconds(6);
  EXPECT_EQ(e->firsttouch, 0);
  EXPECT_FALSE(e->StandCheck);
  EXPECT_NEAR(flat(pos(e), pos(player_)), 1.3f, 0.15f) << "she stops at the chase's stopping distance";
  EXPECT_TRUE(e->anim->getBool("Idle"));
  EXPECT_TRUE(e->anim->getBool("AngryStanding"));
  // Idle and AngryStanding are both set here, so the state the animator really plays is checked as
  // well.
  EXPECT_EQ(e->anim->currentState(), "AngryStanding");
  // Lowered: the swing comes.
  cross_::crossOn = false;
  for (int i = 0; i < 120 && e->firsttouch == 0; ++i) frames(1);
  EXPECT_EQ(e->firsttouch, 1);
}

TEST_F(EnemyFlow, AChaseRunsToTheNearestPointOfTheMeshWhenThePlayerStandsOffIt) {
  floor();
  // Parented to the house, which carries the bake marker, and placed before bake() so that the
  // mesh is built round it.
  GameObject* crate = box("Crate", {4, 0.5f, 4}, {4, 1, 4}, house_);   // too wide to be walked round
  bake();
  waypoint("WayPointA", {-6, 0, -6});
  waypoint("WayPointB", {6, 0, -6});
  player({-2, 0, 1});
  EnemyScript* e = enemy({-2, 0, -2});
  e->FollowPlayerCheck = true;
  seconds(0.5f);
  // Up on the crate: a patch of mesh of its own, out of her reach.
  player_->transform().setPosition({4, 1.0f, 4});
  std::vector<Vec3> corners;
  // Guards the premise: if a path up the crate existed, the checks below would prove nothing about
  // an unreachable player.
  ASSERT_FALSE(NavMesh::calculatePath(pos(e), pos(player_), corners));
  seconds(4);
  // The crate's edge is 2.3 from its middle (2 and the agent's radius); where she stood when
  // the player climbed up is 5.4 or more from it.
  EXPECT_LT(flat(e->Agent->destination(), pos(player_)), 3.5f) << "she aims for the crate's edge";
  EXPECT_LT(flat(pos(e), pos(player_)), 3.5f + 1.1f) << "and is there, short of it by about her stopping distance";
  EXPECT_TRUE(e->FollowPlayerCheck);
  (void)crate;
}
