#include <gtest/gtest.h>

#include <string>

#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "state_fixture.h"

using namespace bz;

namespace {

// The shipped game-play scene.
class GamePlaySceneTest : public StateTest {
 protected:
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
  static void click(const std::string& path) {
    GameObject* o = obj(path);
    ASSERT_NE(o, nullptr) << path;
    o->getComponent<Button>()->onClick.invoke();
  }
  static int errorLines() {
    int n = 0;
    for (const std::string& l : Log::lines())
      if (l.rfind("[error]", 0) == 0 || l.rfind("[warning]", 0) == 0) ++n;
    return n;
  }
};

TEST_F(GamePlaySceneTest, EveryLevelStartsCleanWithItsOwnTimeLimit) {
  const int limits[] = {0, 180, 150, 120, 105, 90};
  for (int level = 1; level <= 6; ++level) {
    Log::clear();
    GameController* c = start(level);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(errorLines(), 0) << "level " << level << ": " << (Log::lines().empty() ? "" : Log::lines().back());
    EXPECT_EQ(c->isTimerEnabled, limits[level - 1] > 0) << level;
    EXPECT_EQ(shown("Canvas/Timer"), limits[level - 1] > 0) << level;
    if (limits[level - 1] > 0) {
      EXPECT_NEAR(c->LevelTime, limits[level - 1] - 1.0f / 60.0f, 1e-3f) << level;
    }
    for (int other = 1; other <= 6; ++other) {
      GameObject* root = obj("Levels/Level" + std::to_string(other));
      EXPECT_EQ(root != nullptr && !root->isDestroyed(), other == level) << level << " vs " << other;
    }
    EXPECT_NE(c->PlayerMain, nullptr) << level;
    EXPECT_EQ(GameManager::Instance().Objectives, 1) << level;
  }
}

TEST_F(GamePlaySceneTest, TheFirstLevelsTutorialCompletesItAndUnlocksLevelTwo) {
  start(1);
  for (int m = 1; m <= 3; ++m) {
    const std::string ok = "Levels/Level1/Tutorial/MsgPanel/Msg" + std::to_string(m) + "/OkButton";
    ASSERT_TRUE(shown(ok)) << m;
    click(ok);
    frames(181);
  }
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
  EXPECT_EQ(SaveData::Instance->Level, 2);
  frames(100);
  EXPECT_TRUE(shown("Canvas/LevelComplete"));
  frames(120);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  click("Canvas/LevelComplete/NextButton");
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
  frames(2);
  GameController* c = World::get().findObjectOfType<GameController>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->currentLevel, 2);
}

TEST_F(GamePlaySceneTest, TheLastLevelEndsOnTheFinalPanelWithItsRewards) {
  GameController* c = start(6);
  c->LevelTime = 81.0f;   // 90 % of 1:30 left
  click("Levels/Level6/Tutorial/MsgPanel/Msg1/OkButton");
  frames(181);
  click("Levels/Level6/Tutorial/MsgPanel/Msg2/OkButton");
  frames(181);
  EXPECT_TRUE(Log::contains("[info] Reward # 0-> "));
  EXPECT_TRUE(Log::contains("[info] Reward # 1-> 4 Other"));
  frames(100);
  EXPECT_TRUE(shown("Canvas/FinalComplete"));
  EXPECT_FALSE(shown("Canvas/LevelComplete"));
}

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
  static std::string run(const std::string& script) {
    Driver d;
    std::string error;
    if (!d.loadText(script, error)) return "usage: " + error;
    // The main loop's order: input edges age, the driver injects its step, the frame runs.
    for (int guard = 0; guard < 100000; ++guard) {
      Input::beginFrame();
      if (!d.tick()) break;
      World::get().frame(1.0f / 60.0f);
    }
    return d.failed() ? d.failure() : "";
  }
};

TEST_F(GamePlayDriverTest, ALostTimedLevelCanBeRetriedFromTheFailedPanel) {
  start(2);
  GameController* c = World::get().findObjectOfType<GameController>();
  ASSERT_NE(c, nullptr);
  c->LevelTime = 3.0f;   // the tutorial message is still up when time runs out
  EXPECT_EQ(run(R"([{"until": {"active": "Canvas/LevelFailed"}, "timeout": 10},
                    {"frames": 125},
                    {"tap": "Canvas/LevelFailed/RetryButton"},
                    {"frames": 3}])"),
            "");
  c = World::get().findObjectOfType<GameController>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(GameManager::Instance().GameStatus.empty());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_GT(c->LevelTime, 179.0f);
}

TEST_F(GamePlayDriverTest, PanelButtonsAreReachableOverTheTutorial) {
  start(3);
  // A tap's release is handled in the frame after it, hence the frame after each.
  EXPECT_EQ(run(R"([{"tap": "Canvas/HUD/PauseButton"}, {"frames": 1},
                    {"tap": "Canvas/PauseMenu/ResumeButton"}, {"frames": 1},
                    {"tap": "Canvas/HUD/HelpButton"}, {"frames": 1},
                    {"tap": "Canvas/HelpScreen/CloseButton"}, {"frames": 1},
                    {"tap": "Canvas/HUD/ExitButton"}, {"frames": 1},
                    {"tap": "Canvas/GameExit/NoButton"}, {"frames": 1},
                    {"tap": "Levels/Level3/Tutorial/MsgPanel/Msg1/OkButton"},
                    {"frames": 185},
                    {"tap": "Levels/Level3/Tutorial/MsgPanel/Msg2/OkButton"},
                    {"until": {"active": "Canvas/LevelComplete"}, "timeout": 10},
                    {"tap": "Canvas/LevelComplete/NextButton"},
                    {"frames": 3}])"),
            "");
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 4);
}

}  // namespace
