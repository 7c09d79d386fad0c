#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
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

// The password panel in play, typed by a player with a desktop keyboard and by one with only a
// gamepad (who walks the on-screen keyboard's keys with the d-pad and types with A). Letters
// that are also keys of the HUD ("h" is help, "p" pause) only type.
TEST(FrontEndEndToEnd, ThePasswordPanelTakesTheDesktopKeyboardAndTheGamepad) {
  const std::string open = R"([
    {"frames": 2},
    {"call": "Levels/Level1/Tutorial#GameObject.SetActive", "arg": false},
    {"call": "Enemies/Belzora#GameObject.SetActive", "arg": false},
    {"call": "InteractionUI/PasswordPanel/Panel#GameObject.SetActive", "arg": true},
    {"frames": 3})";
  auto run = [](const std::string& name, const std::string& script) {
    const std::string file = writeTemp(name + ".json", script);
    RunResult r = runBelzora({"--headless", "--seed", "4", "--scene", "GamePlay", "--network", "none", "--data-dir", tempDir(name),
                              "--script", file, "--dump", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    return r.exitCode == 0 ? Json::parse(r.out, nullptr, false) : Json::object();
  };
  // This run's password, drawn when the panel starts.
  const Json first = run("fe-pw-peek", open + "]");
  ASSERT_TRUE(active(first, "InteractionUI/PasswordPanel/Panel"));
  EXPECT_TRUE(dump::control(first, "InteractionUI/PasswordPanel/Panel/Field")["focused"].get<bool>()) << "the focus starts on the field";
  const Json& script = (*dump::object(first, "InteractionUI/PasswordPanel"))["components"]["InputFieldScript"];
  const std::string password = script["Password"][script["value"].get<int>()].get<std::string>();
  ASSERT_FALSE(password.empty());

  // The desktop: Return on the field, the letters, Return.
  std::string keys = open + R"(, {"key": "return"}, {"frames": 1})";
  for (char ch : password) keys += R"(, {"key": ")" + std::string(1, ch) + R"("})";
  keys += R"(, {"key": "return"}, {"frames": 3}])";

  // The gamepad: A on the field brings up the on-screen keyboard; for each letter up and left
  // to its first key, down to the letter's row, right to the letter, A; Y is done.
  static const char* rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  std::string pad = open + R"(, {"key": "gamepad_a"}, {"frames": 2})";
  for (char ch : password) {
    int row = 0, col = 0;
    for (int r = 0; r < 4; ++r)
      if (const char* at = std::strchr(rows[r], ch)) row = r, col = int(at - rows[r]);
    for (int i = 0; i < 4; ++i) pad += R"(, {"key": "gamepad_up"})";
    for (int i = 0; i < 10; ++i) pad += R"(, {"key": "gamepad_left"})";
    for (int i = 0; i < row; ++i) pad += R"(, {"key": "gamepad_down"})";
    for (int i = 0; i < col; ++i) pad += R"(, {"key": "gamepad_right"})";
    pad += R"(, {"key": "gamepad_a"})";
  }
  pad += R"(, {"key": "gamepad_y"}, {"frames": 3}])";

  for (const auto& [name, steps] : {std::pair{"fe-pw-keys", keys}, std::pair{"fe-pw-pad", pad}}) {
    SCOPED_TRACE(name);
    const Json end = run(name, steps);
    ASSERT_FALSE(end.empty());
    EXPECT_TRUE(end["progress"]["PasswordLockUnlock"].get<bool>()) << "typed: " << dump::control(end, "InteractionUI/PasswordPanel/Panel/Field")["text"];
    EXPECT_FALSE(active(end, "InteractionUI/PasswordPanel"));
    EXPECT_FALSE(active(end, "ScreenKeyboard")) << "the keyboard goes with the panel";
    EXPECT_FALSE(active(end, "Canvas/HelpScreen"));
    EXPECT_FALSE(active(end, "Canvas/PauseMenu"));
    EXPECT_EQ(end["timeScale"], 1.0);
  }
}

// Every way out of a night reaches the menu, none stays behind an endless loading screen: the
// pause panel's leave (through its question), the lost night's, the struck-down player's and the
// won night's menu buttons.
TEST(FrontEndEndToEnd, EveryMenuButtonOfTheNightReachesTheMainMenu) {
  const std::string start = R"([
    {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"}, "timeout": 1},
    {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"},
    {"frames": 2},)";
  const std::string end = R"(
    {"until": {"active": "Canvas/LoadingScreen"}, "timeout": 2},
    {"until": {"scene": "MainMenu"}, "timeout": 10},
    {"frames": 2}])";
  const std::vector<std::pair<std::string, std::string>> ways = {
      {"fe-out-pause", R"({"key": "p"}, {"until": {"active": "Canvas/PauseMenu"}, "timeout": 1},
        {"tap": "Canvas/PauseMenu/MenuButton"}, {"until": {"active": "Canvas/GameExit"}, "timeout": 1},
        {"tap": "Canvas/GameExit/YesButton"},)"},
      {"fe-out-failed", R"({"teleport": "House/Basement/Cellar/Well/Die"},
        {"until": {"active": "Canvas/LevelFailed/MenuButton"}, "timeout": 15},
        {"tap": "Canvas/LevelFailed/MenuButton"},)"},
      {"fe-out-struck", R"({"teleport": "Levels/Level1/Traps/SnapTrap1"},
        {"until": {"active": "Canvas/RetryPanel/MenuButton"}, "timeout": 10},
        {"tap": "Canvas/RetryPanel/MenuButton"},)"},
      {"fe-out-complete", R"({"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg2/OkButton"}, "timeout": 5},
        {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg2/OkButton"},
        {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg3/OkButton"}, "timeout": 5},
        {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg3/OkButton"},
        {"until": {"active": "Canvas/LevelComplete/MenuButton"}, "timeout": 10},
        {"tap": "Canvas/LevelComplete/MenuButton"},)"},
  };
  for (const auto& [name, steps] : ways) {
    SCOPED_TRACE(name);
    const Json d = play(name, "GamePlay", tempDir(name), start + steps + end);
    EXPECT_EQ(d["scene"], "MainMenu");
    EXPECT_EQ(d["timeScale"], 1.0);
  }
}

// The tool chooser on the HUD: with the cross found (and no cutter or acid), the chooser offers
// the cross alone; the keyboard and the gamepad open it, walk it and take the cross up, and its
// "What they do" leads to the description and back.
TEST(FrontEndEndToEnd, TheToolChooserOffersOnlyChargedToolsToTheKeyboardAndTheGamepad) {
  const std::string found = R"([
    {"frames": 2},
    {"call": "Levels/Level1/Tutorial#GameObject.SetActive", "arg": false},
    {"call": "Enemies/Belzora#GameObject.SetActive", "arg": false},
    {"teleport": "ToolPickups/CrossPickup"},
    {"until": {"active": "ToolsHint"}, "timeout": 2},
    {"key": "g"}, {"frames": 2},
    {"until": {"inactive": "ToolsUI/ToolChooser"}, "timeout": 0.1},)";
  struct Way { const char* name; const char* open; const char* confirm; const char* down; const char* back; };
  for (const Way& w : {Way{"fe-tools-keys", "g", "return", "down", "escape"},
                       Way{"fe-tools-pad", "gamepad_ls", "gamepad_a", "gamepad_down", "gamepad_b"}}) {
    SCOPED_TRACE(w.name);
    const std::string dir = tempDir(w.name);
    auto key = [](const char* k) { return std::string(R"({"key": ")") + k + R"("},)"; };
    const std::string steps = found + key(w.confirm) +
        R"({"until": {"inactive": "ToolsHint"}, "timeout": 1},)" + key(w.open) +
        R"({"until": {"active": "ToolsUI/ToolChooser"}, "timeout": 1}, {"frames": 1}, {"dump": ")" + dir + R"(/open.json"},)" +
        key(w.down) + key(w.confirm) + R"({"until": {"active": "ToolsUI/DescriptionPanel"}, "timeout": 1},)" + key(w.back) +
        R"({"until": {"active": "ToolsUI/ToolChooser"}, "timeout": 1}, {"frames": 1},)" + key(w.confirm) +
        R"({"until": {"inactive": "ToolsUI/ToolChooser"}, "timeout": 1}, {"frames": 2}])";
    const Json end = play(w.name, "GamePlay", dir, steps);
    ASSERT_FALSE(end.empty());
    const Json open = Json::parse(slurp(dir + "/open.json"));
    EXPECT_FALSE(dump::control(open, "ToolsUI/ToolChooser/CutterChoice")["interactable"].get<bool>()) << "no cutter charge";
    EXPECT_FALSE(dump::control(open, "ToolsUI/ToolChooser/AcidChoice")["interactable"].get<bool>()) << "no acid charge";
    EXPECT_TRUE(dump::control(open, "ToolsUI/ToolChooser/CrossChoice")["focused"].get<bool>()) << "the focus skips what cannot be chosen";
    EXPECT_FALSE(dump::control(open, "HUD/PlayerControls/PickButton")["focused"].get<bool>());
    EXPECT_TRUE(active(end, "ToolHands/Hands/ArmL/Cross"));
    EXPECT_TRUE(active(end, "ToolsUI/CrossButton"));
    EXPECT_FALSE(active(end, "ToolHands/Hands/ArmR/Cutter"));
    EXPECT_FALSE(active(end, "ToolsUI/DescriptionPanel"));
    EXPECT_EQ(end["timeScale"], 1.0) << "the hint let the game go on";
  }
}

// The whole way in and back out with nothing but the keys, and with nothing but a gamepad: the
// notice, the mode ("Practice", picked in the drop-down), new game, the intro, the three
// tutorial messages, next night, night 2 on its clock, then pause, leave and its question.
TEST(FrontEndEndToEnd, KeysAloneAndAPadAloneGoFromTheSplashToTheSecondNightAndBackToTheMenu) {
  for (const bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "gamepad" : "keyboard");
    auto k = [pad](const std::string& key) {
      static const std::map<std::string, std::string> onPad = {{"return", "gamepad_a"}, {"up", "gamepad_up"}, {"down", "gamepad_down"},
                                                               {"left", "gamepad_left"}, {"right", "gamepad_right"}, {"p", "gamepad_start"}};
      return R"({"key": ")" + (pad ? onPad.at(key) : key) + R"("},)";
    };
    const std::string dir = tempDir(pad ? "fe-all-pad" : "fe-all-keys");
    const std::string msg = "Levels/Level1/Tutorial/MsgPanel/Msg";
    std::string steps = R"([{"until": {"active": "Canvas/Privacy"}, "timeout": 3},)" + k("return") +
        R"({"until": {"scene": "MainMenu"}, "timeout": 10}, {"frames": 2},)" +
        k("right") + k("up") + k("return") + k("up") + k("up") + k("return") + k("left") +
        R"({"frames": 1}, {"dump": ")" + dir + R"(/menu.json"},)" + k("return") +
        R"({"until": {"scene": "modeling_house 2"}, "timeout": 3}, {"until": {"scene": "GamePlay"}, "timeout": 120},)";
    for (int m = 1; m <= 3; ++m) steps += R"({"until": {"active": ")" + msg + std::to_string(m) + R"(/OkButton"}, "timeout": 6},)" + k("return");
    steps += R"({"until": {"active": "Canvas/LevelComplete"}, "timeout": 10}, {"frames": 30},)" + k("return") +
        R"({"until": {"active": "Canvas/LoadingScreen"}, "timeout": 2}, {"until": {"inactive": "Canvas/LoadingScreen"}, "timeout": 10},
           {"frames": 60}, {"dump": ")" + dir + R"(/night2.json"},)" +
        k("p") + R"({"until": {"active": "Canvas/PauseMenu"}, "timeout": 2},)" + k("down") + k("down") + k("return") +
        R"({"until": {"active": "Canvas/GameExit"}, "timeout": 2},)" + k("left") + k("return") +
        R"({"until": {"scene": "MainMenu"}, "timeout": 10}, {"frames": 2}])";
    const Json end = play(pad ? "fe-all-pad" : "fe-all-keys", "", dir, steps);
    ASSERT_EQ(end["scene"], "MainMenu");
    const Json menu = Json::parse(slurp(dir + "/menu.json"));
    EXPECT_TRUE(dump::control(menu, "Canvas/Menu/PlayButton")["focused"].get<bool>()) << "left from the mode goes back to new game";
    const Json night2 = Json::parse(slurp(dir + "/night2.json"));
    EXPECT_EQ(night2["controller"]["currentLevel"], 2);
    EXPECT_EQ(night2["session"]["currentSelectedDifficultyLevel"], "PRACTICE");
    EXPECT_FALSE(active(night2, "Enemies/Belzora")) << "practice: the house is empty";
    EXPECT_EQ(dump::control(night2, "Canvas/Timer/Text")["text"].get<std::string>().rfind("Timer: 02:5", 0), 0u);
    EXPECT_EQ(end["progress"]["Modes"], "Practice");
  }
}

}  // namespace
