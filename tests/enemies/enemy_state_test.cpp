/*
 * Checks the enemy's decisions one frame at a time, then the speeds she takes from the difficulty
 * and the heartbeat on approach. Rows set the state and the player's distance, run the frame and
 * compare what comes out, so boundary values such as 1.5 and 10 can be tested exactly. The floor
 * is baked once per test and the mesh serves all rows, while the objects are cleared and rebuilt
 * for each. Static flags outlive that clearing and have to be reset by hand.
 */
#include <gtest/gtest.h>

#include "enemy_fixture.h"

using namespace bz;

namespace {

// One row: the flags and the distance go in before the frame, and the remaining fields are what
// must hold after it. The rows also fix the priority of the states: standing outranks a chase, and
// a chase outranks a noise.
struct FrameCase {
  const char* name;
  // Copied in turn to StandCheck, FollowPlayerCheck, ObjectHitonGroundCheck and cross_::crossOn.
  bool stand, follow, noise, cross;
  float playerDistance;   // straight ahead of her along +z
  const char* pose;       // after the frame; the cross overlay shows as "Idle"
  // The first two are the chase and noise flags after the frame. Standing clears a pending noise,
  // whereas giving up a chase leaves it raised for a later frame.
  bool followAfter, noiseAfter, angry, vibrates;
  float stopping;         // the agent's stopping distance after the frame
  float speed;            // agent speed after the frame (medium: walk 1.5, run 3)
};

// One frame of the decision step from a fresh start, per state of the table.
const FrameCase kFrameCases[] = {
    // name                         stand  follow noise  cross  dist    pose         follow noise angry  vib    stop  speed
    {"strikes just inside reach",   false, true,  false, false, 1.49f,  "Attack",    true,  false, false, true,  1.3f, 1.5f},
    {"no strike at exactly 1.5",    false, true,  false, false, 1.5f,   "Run",       true,  false, false, false, 1.3f, 1.5f},
    {"cross keeps her from striking", false, true, false, true, 1.0f,   "Idle",      true,  false, true,  false, 1.3f, 1.5f},
    {"still chasing at exactly 10", false, true,  false, false, 10.0f,  "Run",       true,  false, false, false, 1.3f, 1.5f},
    {"gives up beyond 10",          false, true,  false, false, 10.01f, "Walk",      false, false, false, false, 1.3f, 1.5f},
    {"a chase outranks a noise",    false, true,  true,  false, 5.0f,   "Run",       true,  true,  false, false, 1.3f, 1.5f},
    {"gives up into a pending noise", false, true, true, false, 10.5f,  "Walk",      false, true,  false, false, 1.3f, 1.5f},
    {"stand outranks everything",   true,  true,  true,  false, 1.0f,   "StandIdle", true,  false, false, false, 0.2f, 1.5f},
    {"investigates a noise",        false, false, true,  false, 5.0f,   "Run",       false, true,  false, false, 0.0f, 3.0f},
    {"cross overlay on patrol",     false, false, false, true,  5.0f,   "Walk+Idle",      false, false, true,  false, 0.2f, 1.5f},
    {"patrol walks on",             false, false, false, false, 5.0f,   "Walk",      false, false, false, false, 0.2f, 1.5f},
};

}  // namespace

class EnemyFrameTable : public EnemyTest {};

TEST_F(EnemyFrameTable, EachStateOfTheTableDoesWhatItsRowSays) {
  floor();
  bake();
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(c.name);
    World::get().clearAll();
    EnemyScript::ObjectHitonGroundCheck = false;
    cross_::crossOn = false;
    waypoint("WayPointA", {-8, 0, -8});
    waypoint("WayPointB", {8, 0, -8});
    GameObject* noise = make("Bucket", {-3, 0, 4});
    // Beyond her view radius of 9.5 while her first frame runs; the row's own distance is applied
    // afterwards.
    player({0, 0, 20});
    health_->NoiseSource = noise;
    EnemyScript* e = enemy({0, 0, 0});
    e->Agent->isStopped = true;   // she starts where she stands, so the distances stay exact
    frames(1);
    e->Agent->isStopped = false;
    playerAhead(e, c.playerDistance);
    e->StandCheck = c.stand;
    e->StandTimeDelayCheck = false;   // no recovery routine in this one frame
    e->FollowPlayerCheck = c.follow;
    EnemyScript::ObjectHitonGroundCheck = c.noise;
    cross_::crossOn = c.cross;
    // The count keeps rising across rows, so only its change over this one frame is compared.
    const int vib = App::vibrationCount();
    frames(1);

    EXPECT_EQ(pose(e), c.pose);
    EXPECT_EQ(e->FollowPlayerCheck, c.followAfter);
    EXPECT_EQ(EnemyScript::ObjectHitonGroundCheck, c.noiseAfter);
    EXPECT_EQ(e->anim->getBool("AngryStanding"), c.angry);
    EXPECT_EQ(App::vibrationCount() > vib, c.vibrates);
    EXPECT_FLOAT_EQ(e->Agent->stoppingDistance, c.stopping);
    EXPECT_FLOAT_EQ(e->Agent->speed, c.speed);
    // Leaves out standing, giving up and distances within striking reach, where the destination is
    // not what the row is about. In the row with both a chase and a noise, player and bucket are
    // over 3 apart, so 0.2 tells the two goals apart.
    if (c.follow && c.followAfter && !c.stand && c.playerDistance >= 1.5f) {
      EXPECT_LT(flat(e->Agent->destination(), pos(player_)), 0.2f) << "the chase runs to the player";
    }
    if (!c.follow && c.noise) {
      EXPECT_LT(flat(e->Agent->destination(), pos(noise)), 0.2f) << "the noise draws her";
    }
    if (c.follow && !c.followAfter) {
      // Given up: she walks to a waypoint again.
      const Vec3 d = e->Agent->destination();
      // Either waypoint will do, since the table does not fix which one she picks.
      EXPECT_TRUE(flat(d, {-8, 0, -8}) < 0.3f || flat(d, {8, 0, -8}) < 0.3f);
    }
  }
}

// Easy takes the fixture's normal pair, 1 and 2; medium and hard share the hard pair, 1.5 and 3;
// practice gives zero for both.
TEST_F(EnemyFrameTable, DifficultyChoosesTheSpeedsAtStart) {
  struct Row { DifficultyLevel d; float walk, run; };
  const Row rows[] = {{DifficultyLevel::PRACTICE, 0, 0}, {DifficultyLevel::EASY, 1.0f, 2.0f},
                      {DifficultyLevel::MEDIUM, 1.5f, 3.0f}, {DifficultyLevel::HARD, 1.5f, 3.0f}};
  floor();
  bake();
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.d));
    World::get().clearAll();
    // Set before the enemy is built, because she takes her speeds when she starts.
    GameManager::currentSelectedDifficultyLevel = r.d;
    waypoint("WayPointA", {-8, 0, -8});
    waypoint("WayPointB", {8, 0, -8});
    // At 11 the player is outside her view radius, and both waypoints lead away from him, so no
    // chase disturbs the walk.
    player({0, 0, 11});
    EnemyScript* e = enemy({0, 0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(e->TempWalkSpeed, r.walk);
    EXPECT_FLOAT_EQ(e->TempRunSpeed, r.run);
    EXPECT_FLOAT_EQ(e->Agent->speed, r.walk);
    EXPECT_FLOAT_EQ(e->Agent->stoppingDistance, 0.2f);
    EXPECT_EQ(pose(e), "Walk");
    // The fixture never fills this list; she gathers the tagged waypoints herself.
    ASSERT_EQ(e->WayPoints.size(), 2u);
    seconds(3);
    if (r.d == DifficultyLevel::PRACTICE)
      EXPECT_LT(flat(pos(e), {0, 0, 0}), 0.01f) << "an enemy shown in practice does not move";
    else
      EXPECT_GT(flat(pos(e), {0, 0, 0}), 2.0f);
  }
}

TEST_F(EnemyFrameTable, HeartbeatPlaysOnceOnEachApproachWithin4_6) {
  floor();
  bake();
  player({0, 0, 8});
  GameManager::currentSelectedDifficultyLevel = DifficultyLevel::PRACTICE;   // she stays put
  EnemyScript* e = enemy({0, 0, 0});
  frames(1);
  AudioSource* beat = e->HeartBeatSound;
  ASSERT_NE(beat, nullptr);
  EXPECT_FALSE(beat->isPlaying());
  struct Step { float z; bool startsNow; };
  // Distances from her: 4.61 outside, exactly 4.6 inside; staying inside never restarts it.
  const Step steps[] = {{4.61f, false}, {4.6f, true}, {3.0f, false}, {4.0f, false}, {4.61f, false}, {4.6f, true}};
  // A play counter rather than isPlaying(), which could not tell a restarted sound from one still
  // running.
  uint64_t serial = beat->playSerial_;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.z);
    playerAhead(e, s.z);
    frames(1);
    EXPECT_EQ(beat->playSerial_ != serial, s.startsNow);
    serial = beat->playSerial_;
  }
}
