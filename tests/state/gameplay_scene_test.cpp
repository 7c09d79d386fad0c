/*
 * Plays the game-play scene from a chosen level and checks the level's setup, its ending, the
 * pause menu and the way on to the next level. The level number is put in the global game manager
 * before the scene loads, and the controller found in the scene is then used to read or bend the
 * clock and the player. The first fixture calls button handlers directly; the second derives from
 * it and sends scripted taps through the pointer path, so that covered buttons are caught.
 * Pointers into a scene must be fetched again after a reload.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/ui.h"
#include "state/FakeLoadingScript.h"
#include "state_fixture.h"

using namespace bz;

namespace {

// The shipped game-play scene.
class GamePlaySceneTest : public StateTest {
 protected:
  // The level is set first because the scene builds itself from it on loading. EXPECT is used
  // since ASSERT needs a function returning void. The result is null when no object carries the
  // tag, so callers check it or rely on the scene.
  GameController* start(int level) {
    GameManager::Instance().CurrentLevel = level;
    EXPECT_TRUE(SceneManager::loadSceneImmediate("GamePlay"));
    frames(1);
    GameObject* o = GameObject::findWithTag("GameController");
    return o ? o->getComponent<GameController>() : nullptr;
  }
  static GameObject* obj(const std::string& path) { return World::get().findByPath(path); }
  static bool shown(const std::string& path) {
    GameObject* o = obj(path);
    return o && o->activeInHierarchy();
  }
  // Unlike a real tap this needs neither an active object nor an interactable button, so a test
  // that cares must check shown() itself.
  static void click(const std::string& path) {
    GameObject* o = obj(path);
    ASSERT_NE(o, nullptr) << path;
    o->getComponent<Button>()->onClick.invoke();
  }
  // rfind with position 0 matches at the start of the line only, so a message that merely mentions
  // an error is not counted.
  static int errorLines() {
    int n = 0;
    for (const std::string& l : Log::lines())
      if (l.rfind("[error]", 0) == 0 || l.rfind("[warning]", 0) == 0) ++n;
    return n;
  }
};

// Loads the six levels one after another in the same test, so leftovers from the previous level
// would show up too. A row with 0 seconds is a level without a clock: its timer must be off and
// hidden.
TEST_F(GamePlaySceneTest, EveryLevelStartsInTheHouseWithItsOwnClockItemsAndGoal) {
  struct Case { int level; int seconds; int objectives; const char* instruction; };
  const Case cases[] = {
      {1, 0, 1, "Learn how to survive in the house"},
      {2, 180, 2, "Listen to the house"},
      {3, 150, 2, "Listen to the house"},
      {4, 120, 2, "Listen to the house"},
      {5, 105, 2, "Listen to the house"},
      {6, 90, 2, "Listen to the house"},
  };
  std::string firstItemSpot;
  for (const Case& k : cases) {
    // Clearing here ties the error count below to this level's load and first frame.
    Log::clear();
    GameController* c = start(k.level);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(errorLines(), 0) << "level " << k.level << ": " << (Log::lines().empty() ? "" : Log::lines().back());
    EXPECT_EQ(c->isTimerEnabled, k.seconds > 0) << k.level;
    EXPECT_EQ(shown("Canvas/Timer"), k.seconds > 0) << k.level;
    // start() has already run one frame, so level 2 is expected at 180 - 1/60, about 179.983 s.
    if (k.seconds > 0) EXPECT_NEAR(c->LevelTime, k.seconds - 1.0f / 60.0f, 1e-3f) << k.level;
    for (int other = 1; other <= 6; ++other) {
      GameObject* root = obj("Levels/Level" + std::to_string(other));
      // The chosen level's root must survive and the five others must be gone, either not found at
      // all or already marked as destroyed.
      EXPECT_EQ(root != nullptr && !root->isDestroyed(), other == k.level) << k.level << " vs " << other;
    }
    EXPECT_TRUE(shown("House")) << "the shared house stays whatever the level";
    ASSERT_NE(c->PlayerMain, nullptr) << k.level;
    EXPECT_NEAR(c->PlayerMain->transform().position().y, 0.0f, 0.2f) << "on the hall floor, level " << k.level;
    EXPECT_EQ(GameManager::Instance().Objectives, k.objectives) << k.level;
    EXPECT_EQ(c->Game_Elements.InstructionText->text, k.instruction) << k.level;
    // Each night puts its own copy of the items somewhere else in the house.
    Level_Data* data = c->currentLevelData();
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->Items.empty()) << k.level;
    const ItemSpawner& first = data->Items.front();
    // Items hang under their own level's root, so they go away with it when another level is
    // chosen.
    EXPECT_TRUE(first.Item->transform().isChildOf(&obj("Levels/Level" + std::to_string(k.level))->transform())) << k.level;
    // Items are bodies: in their first frame they settle a little onto what they rest on.
    EXPECT_LT(glm::distance(first.Item->transform().position(), first.SpawnPoint->position()), 0.15f) << k.level;
    const std::string spot = first.SpawnPoint->gameObject()->path();
    // Level 2 sets the reference, and levels 3 to 6 are each compared with it. Level 1, the
    // tutorial, takes no part in the comparison.
    if (k.level == 2) firstItemSpot = spot;
    if (k.level > 2) EXPECT_NE(spot, firstItemSpot) << k.level;
  }
}

// Goes through the whole handover: three messages, the completed objective, the saved unlock, the
// panel, and the reload of the same scene for level 2.
TEST_F(GamePlaySceneTest, CompletingTheTutorialAndPressingNextLandsInTheHouseOnNightTwoWithItsClock) {
  start(1);
  for (int m = 1; m <= 3; ++m) {
    const std::string ok = "Levels/Level1/Tutorial/MsgPanel/Msg" + std::to_string(m) + "/OkButton";
    ASSERT_TRUE(shown(ok)) << m;
    click(ok);
    // 181 frames are just over three seconds at 60 frames a second. The next message's button must
    // be visible by then, or the ASSERT at the top of the loop stops the test.
    frames(181);
  }
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
  EXPECT_EQ(SaveData::Instance->Level, 2);
  // The ending comes in two steps: the panel is up within 100 frames, and only 120 frames later is
  // the clock checked to be stopped. Next must still work at time scale 0.
  frames(100);
  EXPECT_TRUE(shown("Canvas/LevelComplete"));
  frames(120);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  click("Canvas/LevelComplete/NextButton");
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
  EXPECT_TRUE(shown("Canvas/LoadingScreen"));
  EXPECT_EQ(FakeLoadingScript::sceneNameToLoad, "GamePlay");
  // Old and new scene are both "GamePlay", so the scene's name cannot tell when the load is done.
  // The controller's level can: it is 1 before and 2 after.
  ASSERT_TRUE(untilLoaded([] {
    auto* c = World::get().findObjectOfType<GameController>();
    return c && c->currentLevel == 2;
  }));
  // One second of play leaves about 179 s of the 180. The lower bound of 178 leaves room for
  // frames run while waiting, and both 179 and 178 read as 02:5x on the display.
  frames(60);
  GameController* c = World::get().findObjectOfType<GameController>();
  EXPECT_TRUE(shown("House"));
  EXPECT_TRUE(shown("Canvas/Timer"));
  EXPECT_LT(c->LevelTime, 180.0f);
  EXPECT_GT(c->LevelTime, 178.0f);
  EXPECT_EQ(c->Game_Elements.Timer_txt->text.rfind("Timer: 02:5", 0), 0u) << c->Game_Elements.Timer_txt->text;
}

// Level 6 starts with two objectives: the briefing takes one, and reaching the goal takes the
// other. As the last level it must open the final panel in place of the usual one.
TEST_F(GamePlaySceneTest, TheLastNightEndsOnTheFinalPanelOnceThePlayerReachesItsGoal) {
  GameController* c = start(6);
  click("Levels/Level6/Tutorial/MsgPanel/Msg1/OkButton");
  frames(181);
  // The briefing done, the goal is shown with its instruction.
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
  ASSERT_TRUE(shown("Levels/Level6/Finish"));
  EXPECT_EQ(c->Game_Elements.InstructionText->text, "Hide in the guest room before the clock runs out");
  const Vec3 goal = obj("Levels/Level6/Finish")->transform().position();
  EXPECT_LT(glm::distance(goal, obj("House/First/GuestRoom/WayPointGuestRoom")->transform().position()), 1e-3f);
  // Setting the clock by hand makes the time left known, however many frames the briefing took,
  // before the two reward lines are checked.
  c->LevelTime = 81.0f;   // 90 % of 1:30 left
  c->PlayerMain->getComponent<CharacterController>()->teleport(goal);
  frames(5);
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
  EXPECT_TRUE(Log::contains("[info] Reward # 0-> 800 Coins"));
  EXPECT_TRUE(Log::contains("[info] Reward # 1-> 3 Other"));
  frames(100);
  EXPECT_TRUE(shown("Canvas/FinalComplete"));
  EXPECT_FALSE(shown("Canvas/LevelComplete"));
}

// The point is far below and beside the house, so no floor can catch the player. Two frames must
// be enough to notice the fall and move the player back.
TEST_F(GamePlaySceneTest, APlayerWhoFallsOutOfTheHouseIsPutBackAtTheSpawn) {
  GameController* c = start(2);
  c->PlayerMain->getComponent<CharacterController>()->teleport({40, -30, 40});
  frames(2);
  EXPECT_TRUE(Log::contains("Player fell out of the world"));
  EXPECT_LT(glm::distance(c->PlayerMain->transform().position(), obj("Levels/Level2/PlayerSpawn")->transform().position()), 0.2f);
}

// The time scale is checked along with the panel, since a menu that closes without restoring 1
// would leave the game frozen.
TEST_F(GamePlaySceneTest, PauseButtonsShowAndHideThePauseMenu) {
  start(2);
  click("Canvas/HUD/PauseButton");
  EXPECT_TRUE(shown("Canvas/PauseMenu"));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  click("Canvas/PauseMenu/ResumeButton");
  EXPECT_FALSE(shown("Canvas/PauseMenu"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  click("Canvas/HUD/HealthButton");
  EXPECT_TRUE(shown("Canvas/HealthOffer"));
  click("Canvas/HealthOffer/WatchButton");
  EXPECT_FALSE(shown("Canvas/HealthOffer"));
}

}  // namespace

#include "platform/runner/driver.h"
#include "platform/input/input.h"

namespace {

// Taps through the real pointer path, as a player would: panels must not be covered.
class GamePlayDriverTest : public GamePlaySceneTest {
 protected:
  // Returns an empty string on success and otherwise the reason, so a test compares with "" and
  // the message shows what went wrong. A script that cannot be parsed gets the prefix "usage: ",
  // which sets it apart from a step that failed. The frame limit keeps a script that never ends
  // from hanging the test run.
  static std::string run(const std::string& script) {
    Driver d;
    std::string error;
    if (!d.loadText(script, error)) return "usage: " + error;
    // The main loop's order: input edges age, the driver injects its step, the frame runs.
    for (int guard = 0; guard < 100000; ++guard) {
      // Aging must come before tick(): done after it, the press just injected would already be old
      // when the frame handles it.
      Input::beginFrame();
      if (!d.tick()) break;
      World::get().frame(1.0f / 60.0f);
      // Background scene loads take real time, as they would between a phone's frames.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return d.failed() ? d.failure() : "";
  }
};

TEST_F(GamePlayDriverTest, ALostTimedLevelCanBeRetriedFromTheFailedPanel) {
  start(2);
  GameController* c = World::get().findObjectOfType<GameController>();
  ASSERT_NE(c, nullptr);
  c->LevelTime = 3.0f;   // the tutorial message is still up when time runs out
  // Retry is tapped 125 frames, a little over two seconds, after the panel appears. The script
  // then waits for the loading screen to come and go, so the checks below look at the reloaded
  // level.
  EXPECT_EQ(run(R"([{"until": {"active": "Canvas/LevelFailed"}, "timeout": 10},
                    {"frames": 125},
                    {"tap": "Canvas/LevelFailed/RetryButton"},
                    {"until": {"active": "Canvas/LoadingScreen"}, "timeout": 1},
                    {"until": {"inactive": "Canvas/LoadingScreen"}, "timeout": 30},
                    {"frames": 3}])"),
            "");
  // The reload replaced the scene, so the pointer taken before the script belongs to the old
  // controller.
  c = World::get().findObjectOfType<GameController>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(GameManager::Instance().GameStatus.empty());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The level has 180 s, so more than 179 means a restarted clock with less than a second played,
  // not the 3 s set above.
  EXPECT_GT(c->LevelTime, 179.0f);
}

// The tutorial message stays up during the pause, help and exit taps, so each of them fails if
// that message covers its button. Declining to leave must return to the pause menu. After that the
// message is accepted, the goal reached and Next tapped.
TEST_F(GamePlayDriverTest, PanelButtonsAreReachableOverTheTutorial) {
  start(3);
  // A tap's release is handled in the frame after it, hence the frame after each.
  EXPECT_EQ(run(R"([{"tap": "Canvas/HUD/PauseButton"}, {"frames": 1},
                    {"tap": "Canvas/PauseMenu/ResumeButton"}, {"frames": 1},
                    {"tap": "Canvas/HUD/HelpButton"}, {"frames": 1},
                    {"tap": "Canvas/HelpScreen/CloseButton"}, {"frames": 1},
                    {"tap": "Canvas/HUD/PauseButton"}, {"frames": 1},
                    {"tap": "Canvas/PauseMenu/MenuButton"}, {"frames": 1},
                    {"tap": "Canvas/GameExit/NoButton"}, {"frames": 1},
                    {"until": {"active": "Canvas/PauseMenu"}, "timeout": 0.1},
                    {"tap": "Canvas/PauseMenu/ResumeButton"}, {"frames": 1},
                    {"tap": "Levels/Level3/Tutorial/MsgPanel/Msg1/OkButton"},
                    {"until": {"active": "Levels/Level3/Finish"}, "timeout": 5},
                    {"teleport": "Levels/Level3/Finish"},
                    {"until": {"active": "Canvas/LevelComplete"}, "timeout": 10},
                    {"tap": "Canvas/LevelComplete/NextButton"},
                    {"frames": 3}])"),
            "");
  // Next moves the manager from level 3 to 4.
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 4);
}

}  // namespace
