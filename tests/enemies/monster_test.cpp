/*
 * Runs a Monster frame by frame in a small cellar and checks how it moves between guarding its
 * stone, hunting the player, flinching, dying and rising. A test calls cellar() first, which lays
 * and bakes the floor and tags the stone and player, then monster(), then steps time with frames()
 * or seconds(). Outcomes are read from the monster's own fields, its animator flags and flat
 * distances. The last test needs no world and checks the eye glow as a function of time.
 */
#include <gtest/gtest.h>

#include "enemies/Monster.h"
#include "enemies/SkeletonEyeScript.h"
#include "enemy_fixture.h"
#include "platform/core/log.h"
#include "platform/render/material.h"

using namespace bz;

class MonsterTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    // These statics outlive a test. Left at 1, DistanceCheck would give the next test's monster a
    // MonDistance of 0 instead of 20.
    Monster::StoneAnimationCheck = 0;
    Monster::DistanceCheck = 0;
  }
  void TearDown() override {
    Monster::StoneAnimationCheck = 0;
    Monster::DistanceCheck = 0;
    EnemyTest::TearDown();
  }
  // The cellar: a floor, the stone, the player's "PLAYER" volume (moved by hand).
  void cellar(Vec3 playerAt = {0, 0, 8}) {
    floor();
    bake();
    stone = make("Stone", {6, 0.5f, 0});
    stone->tag = "STONE";
    stone->addComponent<SphereCollider>()->radius = 0.4f;
    hunted = make("PLAYER", playerAt);
    hunted->tag = "PLAYER";
    auto* s = hunted->addComponent<SphereCollider>();
    s->isTrigger = true;
    s->radius = 0.3f;
    s->center = {0, 0.9f, 0};
  }
  Monster* monster(Vec3 at = {0, 0, 0}) {
    // Built detached and activated only at the end, so the colliders, clip list and ThisObject are
    // in place before the script first runs.
    GameObject* m = World::get().createDetached("StoneMonster");
    m->transform().setPosition(at);
    GameObject* body = World::get().createDetached("Body");
    body->transform().setParent(&m->transform(), false);
    auto* agent = m->addComponent<NavMeshAgent>();
    agent->speed = 3;
    agent->acceleration = 20;
    agent->radius = 0.35f;
    m->addComponent<Animator>()->controller = "monster";
    auto* src = m->addComponent<AudioSource>();
    (void)src;
    auto* sphere = m->addComponent<SphereCollider>();
    // With the player's 0.3 sphere, this 1.6 one is touched at about 1.9 between centres. Tests
    // that want no contact place the player farther off than that.
    sphere->isTrigger = true;
    sphere->radius = 1.6f;   // its sense of the player, the way the scene sizes it
    sphere->center = {0, 0.8f, 0};
    auto* capsule = m->addComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.5f;
    capsule->center = {0, 0.75f, 0};
    auto* mo = m->addComponent<Monster>();
    mo->ThisObject = &body->transform();
    mo->spherecollider = sphere;
    mo->capsulecollider = capsule;
    mo->audioclip = {Assets::find<AudioClip>("hit")};
    World::get().activateNew(m);
    return mo;
  }
  // The turned part's own yaw (the whole monster also turns as it walks).
  static float yawOf(const Transform* t) { return t->localEulerAngles().y; }
  static bool anim(const Monster* m, const char* p) { return m->anim->getBool(p); }
  // The player walks up to it from where they stand, to 1.5 off.
  void bump(Monster* m) {
    const Vec3 from = pos(hunted);
    // 1.5 lies inside the 1.9 contact distance, so the walk ends in an overlap. The player must
    // not already stand at the monster's position, or normalize would divide by zero.
    const Vec3 to = pos(m) + glm::normalize(from - pos(m)) * 1.5f;
    const bool before = m->SightThePlayer;
    const float yaw = yawOf(m->ThisObject);
    for (int i = 1; i <= 30; ++i) {
      hunted->transform().setPosition(glm::mix(from, to, float(i) / 30));
      frames(1);
      // Stopping on the first reaction leaves the player where contact was made. Either sign will
      // do, because a monster whose pursuit is over may turn without SightThePlayer changing.
      if (std::fabs(deltaAngle(yaw, yawOf(m->ThisObject))) > 1 || m->SightThePlayer != before) break;   // it has noticed
    }
  }
  GameObject* stone = nullptr;
  GameObject* hunted = nullptr;
};

TEST_F(MonsterTest, ItKeepsNearItsStoneUntilThePlayerWalksIntoIt) {
  cellar({0, 0, 12});
  Monster* m = monster({0, 0, 0});
  frames(1);
  EXPECT_EQ(m->PlayerTarget, &hunted->transform());
  EXPECT_EQ(m->player, &hunted->transform());
  EXPECT_EQ(m->Stone, &stone->transform());
  EXPECT_FLOAT_EQ(m->MonDistance, 20.0f);
  EXPECT_TRUE(anim(m, "isRunning")) << "to the stone";
  seconds(4);
  EXPECT_LT(flat(pos(m), pos(stone)), 1.3f);
  EXPECT_EQ(Monster::StoneAnimationCheck, 1) << "it touched the stone";
  EXPECT_TRUE(anim(m, "isIdle"));
  EXPECT_FALSE(anim(m, "isRunning"));
}

TEST_F(MonsterTest, AContactTurnsItAboutAndItHuntsUntilWithinOneThenNeverAgain) {
  cellar({2, 0, 3});
  Monster* m = monster({0, 0, 0});
  frames(1);
  seconds(0.2f);
  hunted->transform().setPosition({6, 0, 4});
  frames(2);
  // Taken just before the contact, so the difference below is the half turn alone.
  const float yaw0 = yawOf(m->ThisObject);
  bump(m);
  EXPECT_TRUE(m->SightThePlayer);
  // A half turn can read as 180 or -180, hence the absolute value.
  EXPECT_NEAR(std::fabs(deltaAngle(yaw0, yawOf(m->ThisObject))), 180.0f, 1.0f);
  // The player backs off; it runs after them.
  hunted->transform().setPosition(pos(m) + Vec3(-4, 0, 3));
  // The offset (-4, 3) puts the player 5 away: beyond the stopping distance of 1, within the range
  // of 20.
  frames(2);
  EXPECT_TRUE(anim(m, "isRunning"));
  EXPECT_FALSE(anim(m, "isIdle"));
  // Steps one frame at a time so the distance is measured in the very frame the pursuit ends,
  // before the monster can walk off. The 300 frames bound the wait.
  for (int i = 0; i < 300 && m->StopCheck == 0; ++i) frames(1);
  ASSERT_EQ(m->StopCheck, 1);
  EXPECT_LE(flat(pos(m), pos(hunted)), 1.0f);
  EXPECT_TRUE(anim(m, "isIdle"));
  // Over for good: another contact turns it about, but it goes back to its stone.
  const float yaw1 = yawOf(m->ThisObject);
  hunted->transform().setPosition(pos(m) + Vec3(0, 0, 3));
  frames(2);
  bump(m);
  EXPECT_NEAR(std::fabs(deltaAngle(yaw1, yawOf(m->ThisObject))), 180.0f, 1.0f);
  hunted->transform().setPosition(pos(m) + Vec3(-6, 0, 6));
  seconds(3);
  EXPECT_LT(flat(pos(m), pos(stone)), 1.5f) << "back with the stone";
}

TEST_F(MonsterTest, ThePursuitEndsWithThePlayerExactlyOneAwayHorizontally) {
  cellar({0, 0, 8});
  GameManager::currentSelectedDifficultyLevel = DifficultyLevel::MEDIUM;
  Monster* m = monster({0, 0, 0});
  frames(1);
  // With the agent halted the monster cannot close the gap itself. At speed 3 a single 1/60 s
  // frame could cover 0.05 and turn 1.01 into 0.96.
  m->navComponent->isStopped = true;
  struct Row { float d; int stop; };
  for (const Row& r : {Row{1.01f, 0}, Row{1.0f, 1}}) {
    SCOPED_TRACE(r.d);
    // Both are set again for each row, since a StopCheck of 1 ends the hunting for good.
    m->StopCheck = 0;
    m->SightThePlayer = true;
    // If height counted, the second row would measure sqrt(1.7² + 1²), about 1.97, and the pursuit
    // would not end.
    hunted->transform().setPosition(pos(m) + Vec3(0, 1.7f, r.d));   // higher up does not count
    frames(1);
    EXPECT_EQ(m->StopCheck, r.stop);
  }
}

TEST_F(MonsterTest, BeyondItsRangeItHuntsWhileAPathExistsAndGivesUpWhenNone) {
  cellar({0, 0, 8});
  Monster::DistanceCheck = 1;   // the close range is then 0: always the far pursuit
  Monster* m = monster({0, 0, 0});
  frames(1);
  EXPECT_FLOAT_EQ(m->MonDistance, 0.0f);
  // Set by hand to start the hunt without a contact and its turn.
  m->SightThePlayer = true;
  frames(2);
  EXPECT_TRUE(anim(m, "isRunning"));
  EXPECT_TRUE(m->SightThePlayer);
  hunted->transform().setPosition({60, 0, 60});   // nowhere it can go
  frames(1);
  EXPECT_FALSE(m->SightThePlayer);
  EXPECT_TRUE(anim(m, "isIdle"));
  EXPECT_FALSE(anim(m, "isRunning"));
  seconds(3);
  EXPECT_LT(flat(pos(m), pos(stone)), 1.5f) << "back to its stone";
}

TEST_F(MonsterTest, TheStickMakesItFlinchAndTheEndOfTheFlinchTurnsItAbout) {
  cellar({0, 0, 8});
  Monster* m = monster({0, 0, 0});
  frames(1);
  GameObject* stick = make("Stick", {3, 0.8f, 0});
  stick->tag = "Stick";
  auto* sc = stick->addComponent<SphereCollider>();
  sc->isTrigger = true;
  sc->radius = 0.1f;
  AudioSource* src = m->gameObject()->getComponent<AudioSource>();
  // A changed serial shows that a sound was started, even if it has finished by the time of the
  // check.
  const uint64_t serial = src->playSerial_;
  for (int i = 0; i < 60 && !anim(m, "HitBody"); ++i) {
    // Each frame closes 15% of the remaining gap, 3 to 2.55 to 2.17 and so on, and aims at the
    // monster's current position, so the stick follows it as it walks.
    stick->transform().setPosition(glm::mix(pos(stick), pos(m) + Vec3(0, 0.8f, 0), 0.15f));
    frames(1);
  }
  EXPECT_TRUE(anim(m, "HitBody"));
  EXPECT_GT(src->playSerial_, serial);
  EXPECT_EQ(src->clip, Assets::find<AudioClip>("hit"));
  const float yaw0 = yawOf(m->ThisObject);
  // Called directly, in place of waiting for the flinch to play out.
  m->SightFunctionActive();
  EXPECT_FALSE(anim(m, "HitBody"));
  EXPECT_NEAR(std::fabs(deltaAngle(yaw0, yawOf(m->ThisObject))), 180.0f, 1.0f);
  // With `sound` set it keeps quiet.
  m->sound = 1;
  const uint64_t s2 = src->playSerial_;
  m->PlaySound(0);
  EXPECT_EQ(src->playSerial_, s2);
}

TEST_F(MonsterTest, DeadItLiesStillAndRisesSixtySecondsLaterOncePerDeath) {
  cellar({0, 0, 12});
  Monster* m = monster({0, 0, 0});
  m->MonsterMove = false;   // set so in the scene
  m->collidercheck = false;
  frames(2);
  EXPECT_TRUE(anim(m, "isDie"));
  EXPECT_FALSE(m->spherecollider->enabled());
  EXPECT_FALSE(m->capsulecollider->enabled());
  const Vec3 lay = pos(m);
  // Together with the 0.6 s below this brackets the 60 s: still down at about 59.5, up by about
  // 60.1.
  seconds(59.5f);
  EXPECT_FALSE(m->MonsterMove);
  EXPECT_LT(flat(pos(m), lay), 0.01f);
  seconds(0.6f);
  EXPECT_TRUE(m->MonsterMove);
  EXPECT_TRUE(anim(m, "AgainStand"));
  EXPECT_TRUE(m->collidercheck);
  frames(1);
  EXPECT_TRUE(m->spherecollider->enabled());
  // Killed again a second later: it lies its full 60 s again, no earlier rising.
  seconds(1);
  // Only MonsterMove is cleared this time; the revival has already set collidercheck back to true.
  m->MonsterMove = false;
  seconds(30);
  EXPECT_FALSE(m->MonsterMove) << "one revival per death";
  // 60.2 s in all since the second death. A timer left over from the first would have raised it
  // sooner.
  seconds(30.2f);
  EXPECT_TRUE(m->MonsterMove);
}

TEST_F(MonsterTest, MissingPlayerOrStoneIsLoggedAndItStandsIdle) {
  floor();
  bake();
  // Emptied first, so the messages found below come from this monster.
  Log::clear();
  Monster* m = monster({0, 0, 0});
  frames(3);
  EXPECT_TRUE(Log::contains("no object tagged \"PLAYER\""));
  EXPECT_TRUE(Log::contains("no object tagged \"STONE\""));
  EXPECT_TRUE(anim(m, "isIdle"));
}

TEST(SkeletonEyes, TheGlowSwellsFromNothingToSevenTenthsAndBackInAboutFourPointSevenSeconds) {
  SkeletonEyeScript eyes;
  struct Row { float t, glow; };
  // pingpong(0.3 t, 0.7) in gamma space: 0 at 0, 0.7 at 2.333 s, 0 again at 4.667 s.
  const Row rows[] = {{0, 0}, {2.3333f, 0.8543f}, {4.6667f, 0}, {1.0f, 0.5838f}, {3.6667f, 0.5838f}};
  // At 1 s the ramp is 0.3, and the sRGB curve gives 1.055 * 0.3^(1/2.4) - 0.055 = 0.5838. At
  // 3.6667 s it is 1.1, folded back to 1.4 - 1.1 = 0.3, hence the same glow.
  for (const Row& r : rows) EXPECT_NEAR(eyes.glowAt(r.t), r.glow, 2e-3f) << r.t;
}
