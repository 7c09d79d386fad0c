#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/load_context.h"
#include "platform/data/scene_manager.h"
#include "state_fixture.h"

using namespace bz;

namespace {

// A fixture scene whose build list holds only "Levels": the faults the validator must find in
// scene names, bindings and a level list with nothing in it, and nothing where data is sound.
class DataChecksTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    useFixtureAssets("state");
    ASSERT_TRUE(SceneManager::loadBuildList());
  }
};

TEST_F(DataChecksTest, SceneNamesBindingsAndEmptyLevelsAreFaults) {
  const int before = totalDataFaults();
  ASSERT_TRUE(SceneManager::loadSceneImmediate("DataFaults"));
  const struct { const char* where; const char* what; } expected[] = {
      {"Selection: LevelSelection.NextScene", "scene \"GamePlay\" is not in the build list"},
      {"Timed: loadingManager.NextScen", "scene \"MainMenu\" is not in the build list"},
      {"Canvas/Bad: Button.onClick[0]", "scene \"Nowhere\" is not in the build list"},
      {"Canvas/Bad: Button.onClick[1]", "no operation \"FakeLoadingScript.Nothing\" on Screen"},
      {"Controller: GameController.PreviousScene", "scene \"SplashScreen\" is not in the build list"},
      {"Controller: GameController", "PlayableLevels is 2 but only 1 levels are defined"},
      {"Controller: GameController.Levels[0]", "level 1: its root \"Levels/Empty\" is empty"},
      {"Controller: GameController.Levels[0]", "level 1 has no primary spawn point"},
      {"Controller: GameController.Levels[0]", "level 1 has no objectives"},
      {"Controller: GameController.Levels[0]", "level 1 places no items"},
      {"Controller: GameController.Levels[0]", "level 1 is timed but has no time"},
      {"Controller: GameController.Levels[0]", "level 1 gives rewards but has no reward bands"},
  };
  for (const auto& e : expected) {
    bool found = false;
    for (const std::string& l : Log::lines())
      found = found || (l.find(e.where) != std::string::npos && l.find(e.what) != std::string::npos);
    EXPECT_TRUE(found) << e.where << ": " << e.what;
  }
  // GamePlay as NextScene is reported twice (selection and controller); the good button none.
  EXPECT_EQ(totalDataFaults() - before, int(std::size(expected)) + 1);
  EXPECT_FALSE(Log::contains("Canvas/Good"));
}

}  // namespace
