/*
 * Loads each shipped animator controller and checks its clips, then drives the one named "enemy"
 * through its states. The rig fixture builds a small object tree with an Animator and a probe
 * component that counts the calls its clips make. Tests set bool parameters, step the world at 60
 * frames a second and read back the state name and the counters. The counters run on through a
 * test unless it zeroes them, so the order of poses and frames matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/anim/animator.h"
#include "platform/core/world_fixture.h"
#include "platform/core/registry.h"

using namespace bz;

// The controllers shipped in assets/animations all load without a fault.
TEST(GameControllers, AllParseCleanly) {
  const std::filesystem::path dir = assetPath("animations");
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string file = e.path().filename().string();
    const std::string suffix = ".controller.json";
    // The size test must come first: for a name shorter than the suffix the subtraction would wrap
    // round. A name equal to the suffix is skipped too, as it would leave an empty asset name.
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string name = file.substr(0, file.size() - suffix.size());
    // Emptied for each controller, so a message found below is not left over from the one before.
    Log::clear();
    const AnimatorController* c = Assets::find<AnimatorController>(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_FALSE(Log::contains("animator controller")) << name;
    for (const auto& st : c->states) EXPECT_NE(st.clip, nullptr) << name << "." << st.name;
    ++count;
  }
  // Without this floor the test would pass on an empty folder, the loop having checked nothing.
  EXPECT_GE(count, 10);
}

namespace {
// Records the enemy's two attack events and her steps, as her components would receive them.
class BlowProbe : public Component {
 public:
  int stops = 0, blows = 0, steps = 0;
  void EnemyMvementStopWhenAttackFunction() { ++stops; }
  void PlayerHealthReduceWhenBelzoraAttackFunction() { ++blows; }
  void FootStepSoundFunction() { ++steps; }
};
BZ_COMPONENT(BlowProbe) {
  t.op("EnemyMvementStopWhenAttackFunction", &BlowProbe::EnemyMvementStopWhenAttackFunction);
  t.op("PlayerHealthReduceWhenBelzoraAttackFunction", &BlowProbe::PlayerHealthReduceWhenBelzoraAttackFunction);
  t.op("FootStepSoundFunction", &BlowProbe::FootStepSoundFunction);
}
}  // namespace

class EnemyRigTest : public WorldTest {
 protected:
  GameObject* enemy = nullptr;
  Animator* anim = nullptr;
  BlowProbe* probe = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    enemy = World::get().createObject("Belzora");
    GameObject* torso = World::get().createObject("Torso", &enemy->transform());
    for (const char* p : {"Head", "ArmL", "ArmR"}) World::get().createObject(p, &torso->transform());
    for (const char* p : {"LegL", "LegR"}) World::get().createObject(p, &enemy->transform());
    // Hidden while it is put together, so the controller name and the probe are in place before
    // the Animator starts.
    enemy->setActive(false);
    anim = enemy->addComponent<Animator>();
    anim->controller = "enemy";
    probe = enemy->addComponent<BlowProbe>();
    enemy->setActive(true);
  }
  void pose(const char* on) {
    // Turns one pose on and the other four off. The std::string makes it compare text, not
    // pointers. "AngryStanding" is not in the list and keeps its value.
    for (const char* p : {"Walk", "Idle", "Attack", "Run", "StandIdle"}) anim->setBool(p, std::string(p) == on);
  }
};

TEST_F(EnemyRigTest, PosesSelectTheirStatesAndEachAttackStrikesOnce) {
  frames(2);
  EXPECT_EQ(anim->currentState(), "Idle");
  for (const char* p : {"Walk", "Run", "StandIdle", "Idle"}) {
    pose(p);
    frames(2);
    EXPECT_EQ(anim->currentState(), p);
  }
  // Two steps a cycle of the walk: 1.3 s of walking is two steps.
  pose("Walk");
  probe->steps = 0;
  frames(78);
  EXPECT_EQ(probe->steps, 2);
  pose("Idle");
  frames(2);
  pose("Attack");
  frames(180);   // she keeps the attack pose for three seconds
  EXPECT_EQ(probe->stops, 1);
  EXPECT_EQ(probe->blows, 1) << "one blow per attack, not one per second";
  // The restart after a blow: hidden and shown, she is back to her default state.
  enemy->setActive(false);
  // The Attack bool is still set here, yet the state read next is the default, since no frame has
  // run.
  enemy->setActive(true);
  EXPECT_EQ(anim->currentState(), "Idle");
  pose("Attack");
  frames(60);
  // The count was not zeroed, so 2 means one more blow, landed within a second of the new attack.
  EXPECT_EQ(probe->blows, 2);
  EXPECT_FALSE(Log::contains("no receiver"));
}

TEST_F(EnemyRigTest, AngryStandingOverridesThePose) {
  pose("Walk");
  anim->setBool("AngryStanding", true);
  frames(2);
  EXPECT_EQ(anim->currentState(), "AngryStanding");
  anim->setBool("AngryStanding", false);
  frames(2);
  // Walk was still set under the override, so clearing the override is enough to return to it.
  EXPECT_EQ(anim->currentState(), "Walk");
}
