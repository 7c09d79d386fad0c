#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "dump_json.h"
#include "run_belzora.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

namespace {

using Json = nlohmann::json;

using dump::active;
using dump::logHas;

// A headless run of the game with a script from `scene` ("" for the first of the build list),
// in `dataDir`; the end dump.
Json play(const std::string& name, const std::string& scene, const std::string& dataDir, const std::string& script,
          int* exitCode = nullptr) {
  const std::string file = writeTemp(name + ".json", script);
  std::vector<std::string> args{"--headless", "--network", "none", "--data-dir", dataDir, "--script", file, "--dump", "-"};
  if (!scene.empty()) args.insert(args.begin() + 1, {"--scene", scene});
  RunResult r = runBelzora(args);
  if (exitCode) *exitCode = r.exitCode;
  else EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  return r.exitCode == 0 ? Json::parse(r.out, nullptr, false) : Json::object();
}

// A data folder whose progress record says whether a run is in progress.
std::string withRecord(const std::string& name, bool modeSelected) {
  const std::string dir = tempDir(name);
  bz::App::setPersistentDataPath(dir);
  SaveData::Instance = std::make_unique<SaveData>();
  SaveData::Instance->ModeSelected = modeSelected;
  SaveLoad::SaveProgress();
  SaveData::Instance.reset();
  return dir;
}

TEST(FrontEndEndToEnd, AFirstLaunchShowsTheNoticeAcceptingReachesTheMenuAndTheNextLaunchSkipsIt) {
  const std::string dir = tempDir("fe-first");
  const Json first = play("fe-first", "", dir, R"([
    {"until": {"active": "Canvas/Privacy"}, "timeout": 1},
    {"tap": "Canvas/Privacy/AcceptButton"},
    {"until": {"scene": "MainMenu"}, "timeout": 10},
    {"frames": 2}
  ])");
  EXPECT_EQ(first["scene"], "MainMenu");
  EXPECT_EQ(first["prefs"]["privacy"]["int"], 1);

  // Second launch, same data: straight through the loading screen, the notice never shows.
  const Json second = play("fe-second", "", dir, R"([
    {"frames": 1},
    {"until": {"inactive": "Canvas/Privacy"}, "timeout": 0.1},
    {"until": {"active": "Canvas/Loading"}, "timeout": 0.1},
    {"until": {"scene": "MainMenu"}, "timeout": 10}
  ])");
  EXPECT_EQ(second["scene"], "MainMenu");
}

TEST(FrontEndEndToEnd, NewGameErasesThePreferencesPlaysTheIntroAndArrivesWithTheChosenDifficulty) {
  const std::string dir = tempDir("fe-newgame");
  // The mode is picked with the keys: over and up to the selector, open it, down to "Hard", pick.
  const Json end = play("fe-newgame", "", dir, R"([
    {"until": {"active": "Canvas/Privacy/AcceptButton"}, "timeout": 1},
    {"tap": "Canvas/Privacy/AcceptButton"},
    {"until": {"scene": "MainMenu"}, "timeout": 10},
    {"key": "right"}, {"key": "up"}, {"key": "return"}, {"key": "down"}, {"key": "return"},
    {"until": {"text": "Canvas/Mode/ModeDetail", "equals": "This mode have both Belzora, Hulvek to stop you. You need to be on alert mode for escape."}, "timeout": 1},
    {"key": "left"},
    {"tap": "Canvas/Menu/PlayButton"},
    {"until": {"scene": "modeling_house 2"}, "timeout": 2},
    {"until": {"scene": "GamePlay"}, "timeout": 120},
    {"frames": 2}
  ])");
  ASSERT_EQ(end["scene"], "GamePlay");
  EXPECT_EQ(end["session"]["currentSelectedDifficultyLevel"], "HARD");
  EXPECT_TRUE(active(end, "Enemies/Belzora"));
  EXPECT_TRUE(active(end, "Enemies/Hulvek"));
  EXPECT_FALSE(end["prefs"].contains("privacy")) << "a new game erases the whole store";
  EXPECT_TRUE(end["prefs"].contains("lastsavedate1")) << "and writes a fresh clock stamp";
  EXPECT_EQ(end["progress"]["Modes"], "Hard");
  EXPECT_TRUE(logHas(end, "Mode Value : 3"));
}

TEST(FrontEndEndToEnd, ResumeGoesToTheMenusNextScene) {
  const std::string dir = withRecord("fe-resume", false);
  const Json end = play("fe-resume", "MainMenu", dir, R"([
    {"frames": 2},
    {"tap": "Canvas/Menu/ResumeButton"},
    {"until": {"scene": "LevelSelection"}, "timeout": 2},
    {"frames": 2}
  ])");
  EXPECT_EQ(end["scene"], "LevelSelection");
}

TEST(FrontEndEndToEnd, TheTutorialNightCompletedAndNextNightLandsInTheHouseOnNightTwoWithItsClock) {
  const std::string dir = tempDir("fe-next");
  const Json end = play("fe-next", "GamePlay", dir, R"([
    {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"}, "timeout": 1},
    {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"},
    {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg2/OkButton"}, "timeout": 5},
    {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg2/OkButton"},
    {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg3/OkButton"}, "timeout": 5},
    {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg3/OkButton"},
    {"until": {"active": "Canvas/LevelComplete"}, "timeout": 10},
    {"frames": 130},
    {"tap": "Canvas/LevelComplete/NextButton"},
    {"until": {"active": "Canvas/LoadingScreen"}, "timeout": 1},
    {"until": {"inactive": "Canvas/LoadingScreen"}, "timeout": 10},
    {"frames": 60}
  ])");
  ASSERT_EQ(end["scene"], "GamePlay");
  EXPECT_EQ(end["controller"]["currentLevel"], 2);
  EXPECT_TRUE(end["controller"]["isTimerEnabled"].get<bool>());
  EXPECT_TRUE(active(end, "House"));
  EXPECT_TRUE(active(end, "Levels/Level2"));
  EXPECT_TRUE(active(end, "Canvas/Timer"));
  EXPECT_EQ(dump::control(end, "Canvas/Timer/Text")["text"].get<std::string>().rfind("Timer: 02:5", 0), 0u);
  EXPECT_EQ(end["progress"]["Level"], 2);
}

// A player with nothing but a gamepad: the notice, the menu, the intro, the first message and
// the pause panel, each with the pad's buttons.
TEST(FrontEndEndToEnd, AGamepadAloneTakesThePlayerFromTheSplashIntoTheHouseAndThroughThePausePanel) {
  const std::string dir = tempDir("fe-pad");
  const Json end = play("fe-pad", "", dir, R"([
    {"until": {"active": "Canvas/Privacy"}, "timeout": 1},
    {"key": "gamepad_a"},
    {"until": {"scene": "MainMenu"}, "timeout": 10},
    {"frames": 2},
    {"key": "gamepad_a"},
    {"until": {"scene": "modeling_house 2"}, "timeout": 2},
    {"until": {"scene": "GamePlay"}, "timeout": 120},
    {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"}, "timeout": 5},
    {"key": "gamepad_a"},
    {"until": {"inactive": "Levels/Level1/Tutorial/MsgPanel"}, "timeout": 1},
    {"key": "gamepad_start"},
    {"until": {"active": "Canvas/PauseMenu"}, "timeout": 1},
    {"key": "gamepad_down"},
    {"key": "gamepad_up"},
    {"key": "gamepad_a"},
    {"until": {"inactive": "Canvas/PauseMenu"}, "timeout": 1},
    {"key": "gamepad_back"},
    {"until": {"active": "Canvas/PauseMenu"}, "timeout": 1},
    {"key": "gamepad_b"},
    {"until": {"inactive": "Canvas/PauseMenu"}, "timeout": 1},
    {"frames": 2}
  ])");
  ASSERT_EQ(end["scene"], "GamePlay");
  EXPECT_EQ(end["timeScale"], 1.0);
  EXPECT_EQ(end["prefs"].contains("privacy"), false) << "new game erased the accepted notice with the rest";
}

// The ending's panel answers the pad too: its focus starts on "Main Menu", and A presses it.
TEST(FrontEndEndToEnd, AGamepadLeavesTheEndingForTheMenu) {
  const std::string dir = withRecord("fe-pad-end", false);
  const Json end = play("fe-pad-end", "modeling_house", dir, R"([
    {"until": {"active": "EndCanvas/EndPanel"}, "timeout": 60},
    {"frames": 80},
    {"key": "gamepad_right"}, {"key": "gamepad_left"},
    {"key": "gamepad_right"},
    {"key": "gamepad_a"},
    {"until": {"scene": "MainMenu"}, "timeout": 5},
    {"frames": 2}
  ])");
  EXPECT_EQ(end["scene"], "MainMenu");
}

}  // namespace
