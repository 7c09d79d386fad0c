/*
 * Checks how player settings are read from bytes, written as text, kept in settings.json and
 * applied to the frame rate and vibration. The first two tests call fromBytes and toText directly
 * and touch no disk. The rest use the process-wide settings through open, set and current, with
 * simulated frames driving the delayed save. Each test that needs a store opens it on its own
 * emptied folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/app/files.h"
#include "platform/app/player_settings.h"
#include "platform/app/prefs.h"
#include "world_fixture.h"

using namespace bz;

namespace {
// Returns an empty folder whose name holds the process id, so that test processes running side by
// side do not share one. A second call with the same name in one process deletes what the first
// one held.
std::string freshDir(const char* name) {
  auto d = std::filesystem::temp_directory_path() / ("belzora-test-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d.string();
}
std::string contents(const std::string& path) {
  std::string s;
  readFile(path, s);
  return s;
}
// Looks for the needle as a part of a line, so the cases can name just the telling words of a
// warning.
bool anyContains(const std::vector<std::string>& lines, const std::string& needle) {
  for (const std::string& l : lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}
}  // namespace

// Whatever a settings file holds, the game starts: a file that is no settings file gives the
// defaults and is called damaged; a value it cannot use gives that value's default; each says why.
TEST(PlayerSettingsFile, DamagedAndOutOfRangeValuesBecomeDefaultsWithAWarning) {
  // The expected values come from a default PlayerSettings where possible, so the cases hold when
  // a default changes.
  const PlayerSettings d;
  // "holds" judges the settings that result, "warning" is a piece of text that one of the warnings
  // must contain, and "damaged" tells a file that is unusable as a whole from one with single bad
  // values.
  struct Case {
    const char* name;
    std::string bytes;
    std::function<bool(const PlayerSettings&)> holds;
    const char* warning;
    bool damaged;
  };
  auto defaults = [&](const PlayerSettings& s) { return s == d; };
  // Only the first five count as damaged. The nested list and the padded object are valid JSON:
  // the first has 20000 levels, and the second gains 70 KB of plain spaces. In the later cases
  // good values beside a bad one must survive, such as brightness 1.5 next to a field of view of
  // 120. Keys are the exception: when two actions would share one, all go back to the defaults, so
  // "x" for drink is dropped as well.
  const Case cases[] = {
      {"not JSON", "{\"fieldOfView\": 80", defaults, "not JSON", true},
      {"empty", "", defaults, "not JSON", true},
      {"a list", "[1, 2]", defaults, "not a JSON object", true},
      {"deeply nested list", std::string(20000, '[') + std::string(20000, ']'), defaults, "nests too deep", true},
      {"too large", "{\"fieldOfView\": 80" + std::string(70 * 1024, ' ') + "}", defaults, "larger than", true},
      {"field of view too wide", R"({"version": 1, "fieldOfView": 120, "brightness": 1.5})",
       [&](const PlayerSettings& s) { return s.fieldOfView == d.fieldOfView && s.brightness == 1.5f; }, "fieldOfView 120 is out of range", false},
      {"volume below zero", R"({"version": 1, "musicVolume": -0.5})", [&](const PlayerSettings& s) { return s.musicVolume == 1.0f; },
       "musicVolume -0.5 is out of range", false},
      {"number beyond a float", R"({"version": 1, "lookSensitivityX": 1e308})",
       [&](const PlayerSettings& s) { return s.lookSensitivityX == 1.0f; }, "lookSensitivityX", false},
      {"text for a number", R"({"version": 1, "resolutionScale": "half"})",
       [&](const PlayerSettings& s) { return s.resolutionScale == d.resolutionScale; }, "is not a number", false},
      {"text for a switch", R"({"version": 1, "invertLook": "yes", "vibration": false})",
       [&](const PlayerSettings& s) { return !s.invertLook && !s.vibration; }, "invertLook \"yes\" is not true or false", false},
      {"unknown choice", R"({"version": 1, "joystickMode": "sideways", "frameRateCap": "30"})",
       [&](const PlayerSettings& s) { return s.joystickMode == JoystickMode::Fixed && s.frameRateCap == FrameRateCap::Fps30; },
       "joystickMode \"sideways\" is not one of", false},
      {"unknown setting", R"({"version": 1, "shadows": "ultra", "leftHanded": true})",
       [&](const PlayerSettings& s) { return s.leftHanded; }, "unknown setting \"shadows\" ignored", false},
      {"gamepad button as a key", R"({"version": 1, "keys": {"fire": "gamepad_a", "drink": "x"}})",
       [&](const PlayerSettings& s) { return s.key(KeyAction::Fire) == "space" && s.key(KeyAction::Drink) == "x"; },
       "fire \"gamepad_a\" is not a desktop key", false},
      {"the back key as a key", R"({"version": 1, "keys": {"pause": "escape"}})",
       [&](const PlayerSettings& s) { return s.key(KeyAction::Pause) == "p"; }, "pause \"escape\" is not a desktop key", false},
      {"one key for two actions", R"({"version": 1, "keys": {"fire": "e", "drink": "x"}})",
       [&](const PlayerSettings& s) { return s.keys == PlayerSettings::defaultKeys(); }, "given to two actions", false},
      {"unknown action", R"({"version": 1, "keys": {"jump": "j"}})", defaults, "unknown action \"jump\"", false},
      // Names and values from the file are echoed on one line, whatever characters they hold.
      {"a line break in a name", R"({"version": 1, "left\nHanded": true})", defaults, "unknown setting \"left?Handed\" ignored", false},
      {"a line break in a key", R"({"version": 1, "keys": {"ju\rmp": "j"}})", defaults, "unknown action \"ju?mp\"", false},
      {"keys not an object", R"({"version": 1, "keys": ["w"]})", defaults, "keys [\"w\"] is not an object", false},
      {"newer version", R"({"version": 9, "fieldOfView": 80, "hdr": true})",
       [&](const PlayerSettings& s) { return s.fieldOfView == 80.0f; }, "written by a newer version", false},
      {"no version", R"({"fieldOfView": 80})", [&](const PlayerSettings& s) { return s.fieldOfView == 80.0f; }, "no version", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> warnings;
    // Starts as the opposite of the expected answer, so the check below fails if fromBytes leaves
    // it unset.
    bool damaged = !c.damaged;
    const PlayerSettings s = PlayerSettings::fromBytes(c.bytes, &warnings, &damaged);
    EXPECT_TRUE(c.holds(s));
    EXPECT_TRUE(anyContains(warnings, c.warning)) << (warnings.empty() ? "no warning" : warnings.front());
    // Covers all the warnings of a case, since names and values from the file are quoted in them
    // and a line break would split the log line.
    for (const std::string& w : warnings) EXPECT_EQ(w.find_first_of("\r\n"), std::string::npos) << w;
    EXPECT_EQ(damaged, c.damaged);
  }
}

// Writes settings with many changed values to text and reads them back. Equality is exact, so the
// text must carry enough digits for floats such as 0.3 and 1.4 to come back as the same value.
TEST(PlayerSettingsFile, WhatIsWrittenReadsBackTheSameWithoutAWord) {
  PlayerSettings s;
  s.lookSensitivityX = 2.5f;
  s.lookSensitivityY = 0.5f;
  s.invertLook = true;
  s.fieldOfView = 82;
  s.brightness = 1.4f;
  s.masterVolume = 0.3f;
  s.musicVolume = 0;
  s.effectsVolume = 0.75f;
  s.captions = true;
  s.joystickMode = JoystickMode::Floating;
  s.leftHanded = true;
  s.frameRateCap = FrameRateCap::Fps60;
  s.resolutionScale = 1;
  s.vibration = false;
  // A key name with a space in it, which has to survive the trip through text like the single
  // letters do.
  s.keys[size_t(KeyAction::Fire)] = "left shift";
  std::vector<std::string> warnings;
  bool damaged = true;
  EXPECT_EQ(PlayerSettings::fromBytes(s.toText(), &warnings, &damaged), s);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_FALSE(damaged);
  // The defaults must survive the same trip, here without the two optional outputs.
  EXPECT_EQ(PlayerSettings::fromBytes(PlayerSettings{}.toText()), PlayerSettings{});
}

// Fixture for tests that change the process-wide settings. TearDown opens an empty folder, so the
// next test finds the defaults and no pending change is left for a folder used here.
class PlayerSettingsStore : public WorldTest {
 protected:
  void TearDown() override {
    PlayerSettings::open(freshDir("settings-teardown"));
    WorldTest::TearDown();
  }
};

// Opens the same folder twice to show the two outcomes: a broken file is renamed out of the way,
// while a readable file with a bad value stays where it is.
TEST_F(PlayerSettingsStore, ADamagedFileIsSetAsideAndTheGameStartsWithTheDefaults) {
  const std::string dir = freshDir("settings-damaged");
  std::ofstream(dir + "/settings.json") << "{\"fieldOfView\": ";
  PlayerSettings::open(dir);
  EXPECT_EQ(PlayerSettings::current(), PlayerSettings{});
  EXPECT_TRUE(fileExists(dir + "/settings.json.damaged"));
  // The original name must be free again, so that the next save starts a new file and the damaged
  // one is kept for inspection.
  EXPECT_FALSE(fileExists(dir + "/settings.json"));
  EXPECT_TRUE(Log::contains("settings.json: not JSON"));

  // Out-of-range values are not damage: the file stays, the rest of it counts.
  std::ofstream(dir + "/settings.json") << R"({"version": 1, "fieldOfView": 30, "brightness": 1.25})";
  Log::clear();
  PlayerSettings::open(dir);
  // 30 lies below the range of 60 to 90 and becomes the default of 65, not the nearest limit of
  // 60.
  EXPECT_EQ(PlayerSettings::current().fieldOfView, PlayerSettings{}.fieldOfView);
  EXPECT_EQ(PlayerSettings::current().brightness, 1.25f);
  EXPECT_TRUE(Log::contains("[warning] settings.json: fieldOfView 30 is out of range (60..90); using 65"));
  EXPECT_TRUE(fileExists(dir + "/settings.json"));
}

// A slider dragged across changes the settings every frame; the file is written once it rests,
// and at once when the app loses focus, so a process killed then loses nothing.
TEST_F(PlayerSettingsStore, ChangesReachTheDiskOnceTheyRestAndAtOnceOnFocusLoss) {
  const std::string dir = freshDir("settings-write");
  PlayerSettings::open(dir);
  Prefs::open(dir);
  const std::string file = dir + "/settings.json";
  EXPECT_FALSE(fileExists(file)) << "nothing changed, nothing written";
  const uint32_t before = PlayerSettings::revision();
  // Ten changes on ten successive frames, from 70 to 79. Each one restarts the wait, so no file
  // may appear during the loop.
  for (int i = 0; i < 10; ++i) {
    PlayerSettings s = PlayerSettings::current();
    s.fieldOfView = 70.0f + float(i);
    PlayerSettings::set(s);
    frames(1);
  }
  EXPECT_NE(PlayerSettings::revision(), before);
  EXPECT_FALSE(fileExists(file)) << "still moving";
  // Forty frames without a change are long enough for the delayed save, which must hold the last
  // value, 70 + 9 = 79.
  frames(40);
  ASSERT_TRUE(fileExists(file));
  EXPECT_EQ(PlayerSettings::fromBytes(contents(file)).fieldOfView, 79.0f);

  PlayerSettings s = PlayerSettings::current();
  s.captions = true;
  PlayerSettings::set(s);
  Prefs::setInt("lives", 4);
  // No frame runs between the changes and the checks, so both files must be written inside this
  // call.
  App::notifyLifecycle(AppEvent::FocusLost);
  EXPECT_TRUE(PlayerSettings::fromBytes(contents(file)).captions);
  EXPECT_NE(contents(dir + "/prefs.json").find("\"lives\""), std::string::npos);
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

  // The next start finds them.
  PlayerSettings::set(PlayerSettings{});
  // The defaults were set in memory just before, so the 79 and the captions can come only from the
  // file. Opening must also drop that unsaved change instead of writing it over the file.
  PlayerSettings::open(dir);
  EXPECT_EQ(PlayerSettings::current().fieldOfView, 79.0f);
  EXPECT_TRUE(PlayerSettings::current().captions);
}

// The limit is the lower of the game's target and the player's cap. Display sets no cap and a
// target of -1 sets no target, so together they give 0, meaning no limit.
TEST_F(PlayerSettingsStore, FrameRateCapHoldsTheGameBelowWhatItAsksNeverAbove) {
  struct Case { int target; FrameRateCap cap; int limit; };
  // Target 90 with cap 60 gives 60, target 30 with cap 60 stays at 30, and target -1 with cap 60
  // gives 60 because only the cap applies.
  for (Case c : {Case{60, FrameRateCap::Display, 60}, Case{90, FrameRateCap::Fps60, 60}, Case{90, FrameRateCap::Fps30, 30},
                 Case{30, FrameRateCap::Fps60, 30}, Case{-1, FrameRateCap::Display, 0}, Case{-1, FrameRateCap::Fps60, 60}}) {
    App::setTargetFrameRate(c.target);
    PlayerSettings s;
    s.frameRateCap = c.cap;
    PlayerSettings::set(s);
    EXPECT_EQ(App::frameRateLimit(), c.limit) << c.target << " " << int(c.cap);
    EXPECT_EQ(App::targetFrameRate(), c.target) << "what the game asked for stays as it asked";
  }
  // The target belongs to the whole process, so it goes back to -1 for the tests that follow.
  App::setTargetFrameRate(-1);
}

TEST_F(PlayerSettingsStore, VibrationOffKeepsTheDeviceStill) {
  // The count runs on through the process, so the test compares with its value at the start and
  // does not expect zero.
  const int before = App::vibrationCount();
  App::vibrate();
  EXPECT_EQ(App::vibrationCount(), before + 1);
  PlayerSettings s;
  s.vibration = false;
  PlayerSettings::set(s);
  App::vibrate();
  EXPECT_EQ(App::vibrationCount(), before + 1);
}
