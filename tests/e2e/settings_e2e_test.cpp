// The player's settings played through the real program: the panel from the pause panel with a
// gamepad and from the menu by touch, in force at once, kept over a restart and a new game; the
// pause panel when the player is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dump_json.h"
#include "run_belzora.h"

namespace {

using Json = nlohmann::json;
using dump::active;

Json play(const std::string& name, const std::string& scene, const std::string& dataDir, std::string script) {
  // Dumps along the way go to @DUMPS@/NAME.json.
  const std::string dumps = tempDir(name + "-dumps");
  for (size_t at; (at = script.find("@DUMPS@")) != std::string::npos;) script.replace(at, 7, dumps);
  std::vector<std::string> args{"--headless", "--network", "none", "--data-dir", dataDir,
                                "--script", writeTemp(name + ".json", script), "--dump", "-"};
  if (!scene.empty()) args.insert(args.begin() + 1, {"--scene", scene});
  RunResult r = runBelzora(args);
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  return r.exitCode == 0 ? Json::parse(r.out, nullptr, false) : Json::object();
}
Json dumped(const std::string& name, const std::string& file) {
  return Json::parse(slurp(tempDir(name + "-dumps") + "/" + file), nullptr, false);
}
double yaw(const Json& d) {
  const Json* p = dump::object(d, "Players/Player1");
  return p ? (*p)["rotation"][1].get<double>() : NAN;
}
// The turn from a to b, in degrees, the short way round.
double turned(double a, double b) { return std::remainder(b - a, 360.0); }

// The night's first messages out of the way, the player free to look.
const char* kIntoTheNight = R"(
  {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"}, "timeout": 1},
  {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"},
  {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg2/OkButton"}, "timeout": 5},
  {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg2/OkButton"},
  {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg3/OkButton"}, "timeout": 5},
  {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg3/OkButton"},
  {"frames": 10},)";

}  // namespace

// The same drag on the look field, before and after the look sensitivity is raised in the pause
// panel's settings with nothing but a gamepad: the second turns the player further.
TEST(SettingsEndToEnd, RaisingSensitivityInPlayMakesTheSameDragTurnFaster) {
  const std::string name = "settings-look";
  const Json end = play(name, "GamePlay", tempDir(name), std::string("[") + kIntoTheNight + R"(
    {"dump": "@DUMPS@/a0"}, {"look": [200, 0], "frames": 10}, {"frames": 3}, {"dump": "@DUMPS@/a1"},
    {"key": "gamepad_start"}, {"frames": 2},
    {"key": "gamepad_down"}, {"key": "gamepad_down"}, {"key": "gamepad_down"}, {"key": "gamepad_a"}, {"frames": 2},
    {"dump": "@DUMPS@/panel"},
    {"key": "gamepad_down"}, {"key": "gamepad_right"}, {"key": "gamepad_right"}, {"key": "gamepad_right"}, {"key": "gamepad_right"},
    {"key": "gamepad_b"}, {"frames": 2}, {"dump": "@DUMPS@/closed"}, {"key": "gamepad_b"}, {"frames": 3},
    {"dump": "@DUMPS@/b0"}, {"look": [200, 0], "frames": 10}, {"frames": 3}, {"dump": "@DUMPS@/b1"}
  ])");
  ASSERT_FALSE(end.empty());
  const Json panel = dumped(name, "panel"), closed = dumped(name, "closed");
  EXPECT_TRUE(active(panel, "Canvas/SettingsPanel")) << "the pause panel's Settings opened it";
  EXPECT_TRUE(dump::control(panel, "Canvas/SettingsPanel/Tabs/LookTab").value("focused", false));
  EXPECT_FALSE(active(closed, "Canvas/SettingsPanel"));
  EXPECT_TRUE(active(closed, "Canvas/PauseMenu")) << "back closes it onto the pause panel";
  EXPECT_FALSE(active(end, "Canvas/PauseMenu")) << "and back again resumes the night";
  const double sensitivity = end["settings"]["lookSensitivityX"].get<double>();
  EXPECT_GT(sensitivity, 2.0);

  const double before = turned(yaw(dumped(name, "a0")), yaw(dumped(name, "a1")));
  const double after = turned(yaw(dumped(name, "b0")), yaw(dumped(name, "b1")));
  ASSERT_GT(std::abs(before), 5.0) << "the first drag turned the player";
  EXPECT_NEAR(after / before, sensitivity, 0.1 * sensitivity);
}

// Settings changed by touch in the menu hold after a restart and after a new game, which erases
// the preference store and not the settings file.
TEST(SettingsEndToEnd, MenuSettingsSurviveARestartAndANewGame) {
  const std::string dir = tempDir("settings-keep");
  const Json first = play("settings-keep-1", "MainMenu", dir, R"([
    {"frames": 2},
    {"tap": "Canvas/Mode/SettingsButton"}, {"frames": 2},
    {"tap": "Canvas/SettingsPanel/Tabs/SoundTab"}, {"frames": 2},
    {"tap": "Canvas/SettingsPanel/Pages/Sound/Captions"}, {"frames": 2},
    {"tap": "Canvas/SettingsPanel/Tabs/PlayTab"}, {"frames": 2},
    {"tap": "Canvas/SettingsPanel/Pages/Play/LeftHanded"}, {"frames": 2},
    {"tap": "Canvas/SettingsPanel/BackButton"}, {"frames": 2}
  ])");
  EXPECT_TRUE(first["settings"]["captions"].get<bool>());
  EXPECT_TRUE(first["settings"]["leftHanded"].get<bool>());
  EXPECT_FALSE(active(first, "Canvas/SettingsPanel"));

  const Json second = play("settings-keep-2", "MainMenu", dir, R"([
    {"frames": 2}, {"dump": "@DUMPS@/restarted"},
    {"tap": "Canvas/Menu/PlayButton"},
    {"until": {"scene": "GamePlay"}, "timeout": 120}, {"frames": 5}
  ])");
  const Json restarted = dumped("settings-keep-2", "restarted");
  EXPECT_TRUE(restarted["settings"]["captions"].get<bool>());
  EXPECT_TRUE(restarted["settings"]["leftHanded"].get<bool>());
  EXPECT_EQ(second["scene"], "GamePlay");
  EXPECT_TRUE(second["settings"]["captions"].get<bool>()) << "a new game keeps them";
  EXPECT_TRUE(second["settings"]["leftHanded"].get<bool>());
}

// The window losing focus, the app going to the background and the gamepad going away each open
// the pause panel and hold the night; coming back leaves it paused until the player resumes.
TEST(SettingsEndToEnd, LosingThePlayerOpensThePausePanel) {
  const std::string name = "settings-focus";
  const Json end = play(name, "GamePlay", tempDir(name), std::string("[") + kIntoTheNight + R"(
    {"app": "focus_lost"}, {"frames": 3}, {"app": "focus_gained"}, {"frames": 3}, {"dump": "@DUMPS@/focus"},
    {"key": "escape"}, {"frames": 3}, {"dump": "@DUMPS@/resumed"},
    {"app": "background"}, {"frames": 3}, {"app": "foreground"}, {"frames": 3}, {"dump": "@DUMPS@/background"},
    {"key": "escape"}, {"frames": 3},
    {"app": "gamepad_lost"}, {"frames": 3}
  ])");
  for (const char* d : {"focus", "background"}) {
    SCOPED_TRACE(d);
    const Json paused = dumped(name, d);
    EXPECT_TRUE(active(paused, "Canvas/PauseMenu"));
    EXPECT_EQ(paused["timeScale"].get<double>(), 0.0);
  }
  EXPECT_FALSE(active(dumped(name, "resumed"), "Canvas/PauseMenu"));
  EXPECT_TRUE(active(end, "Canvas/PauseMenu")) << "gamepad gone";
  EXPECT_EQ(end["timeScale"].get<double>(), 0.0);
}
