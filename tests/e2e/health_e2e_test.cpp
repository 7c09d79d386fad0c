/*
 * Plays the game-play scene headless with small JSON scripts and checks how health is lost,
 * restored and carried between runs, reading the results out of JSON dumps. A test hands play() a
 * name, a data directory and a script; play() starts the game and returns the final dump, while
 * Played::at() loads the dumps the script wrote midway. Small lookup helpers then find controls
 * and objects in a dump by path or tag. The data directory is the only state that passes from one
 * run to another, so the carry-over tests create it once and reuse it in a fixed order.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "run_belzora.h"
#include "state/Counnter.h"
#include "state/WallClock.h"

namespace {

using Json = nlohmann::json;

// Returns a pointer into the caller's dump, or null when no entry matches, so the dump must
// outlive the pointer: keep it in a named variable, not a temporary, if the pointer is used in a
// later statement.
const Json* control(const Json& dump, const std::string& path) {
  for (const Json& u : dump["ui"])
    if (u["path"] == path) return &u;
  return nullptr;
}
const Json* object(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}
// Looks up by tag because a thing's path changes when it is picked up: the drink moves from the
// level's items to under the player's camera. The first match in dump order wins.
const Json* tagged(const Json& dump, const std::string& tag) {
  for (const Json& o : dump["objects"])
    if (o["tag"] == tag) return &o;
  return nullptr;
}
// Gives -1 when the bar is not in the dump, a value outside the 0 to 1 the tests expect, so a
// missing bar fails the comparison instead of dereferencing null.
double fill(const Json& dump) {
  const Json* bar = control(dump, "Canvas/HUD/HealthBar/Fill");
  return bar ? (*bar)["fill"].get<double>() : -1;
}
// A control absent from the dump counts as hidden, the same as one that is there but not visible.
bool visible(const Json& dump, const std::string& path) {
  const Json* u = control(dump, path);
  return u && (*u)["visible"].get<bool>();
}
// A preference not yet written reads as 0. The tests below see the count go down to -1 after a
// death and up to 1 after a drink.
int drinks(const Json& dump) {
  const Json& p = dump["prefs"];
  return p.contains("playerdrink") ? p["playerdrink"]["int"].get<int>() : 0;
}

// Plays the game-play scene headless with a script; the dump at the end, and any dumps the
// script wrote on the way, by name.
struct Played {
  // Stays a null Json when the run exits with an error, since the output is parsed only after exit
  // code 0.
  Json end;
  std::string dir;
  // Reads and parses the file afresh on each call and returns it by value, so store the result
  // before taking pointers into it.
  Json at(const std::string& name) const { return Json::parse(slurp(dir + "/" + name + ".json")); }
};
Played play(const std::string& name, const std::string& dataDir, const std::string& script) {
  Played run;
  run.dir = tempDir(name + "-dumps");
  std::string s = script;
  // Puts the dump directory in place of the 7-character marker until none is left. The search
  // restarts at the front each time, so the directory's own path must not contain the marker or
  // the loop would not end.
  for (size_t i; (i = s.find("@DUMPS@")) != std::string::npos;) s.replace(i, 7, run.dir);
  const std::string file = writeTemp(name + ".json", s);
  RunResult r = runBelzora({"--headless", "--scene", "GamePlay", "--data-dir", dataDir, "--script", file, "--dump", "-"});
  // Shows at most the last 2000 characters of the error output: with 5000 characters it starts at
  // 3000, with 300 at 0. EXPECT is used because ASSERT can't be used in a function that returns a
  // value.
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  if (r.exitCode == 0) run.end = Json::parse(r.out);
  return run;
}

// The temporary stream closes at the end of the statement, so the text is on disk before a
// following run starts. Existing content is replaced.
void writeFileText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

const char* kHealth = "Players/Player1#PlayerHealthScript";
// The first level's three tutorial messages, read and closed.
const char* kTutorialRead = R"({"frames": 3},
  {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"}, "timeout": 10}, {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"},
  {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg2/OkButton"}, "timeout": 10}, {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg2/OkButton"},
  {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg3/OkButton"}, "timeout": 10}, {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg3/OkButton"},
  {"until": {"inactive": "Levels/Level1/Tutorial/MsgPanel"}, "timeout": 2})";

// The first dump is taken as soon as the die panel shows, the final one only once the level-failed
// panel is up, which is why the lost status is read from the end.
TEST(HealthEndToEnd, ADeadlyPlaceTakesTheWholeBarAndLosesTheLevel) {
  Played r = play("health_die", tempDir("health_die"), R"([
    {"frames": 5},
    {"teleport": "House/Basement/Cellar/Well/Die"},
    {"until": {"active": "Canvas/DiePanel"}, "timeout": 2},
    {"dump": "@DUMPS@/fallen.json"},
    {"until": {"active": "Canvas/LevelFailed"}, "timeout": 10}
  ])");
  const Json fallen = r.at("fallen");
  EXPECT_NEAR(fill(fallen), 0.0, 1e-4);
  EXPECT_NEAR(fallen["progress"]["HealthIncreaseAd"].get<double>(), -1.0, 1e-4) << "ten tenths, kept";
  EXPECT_EQ(drinks(fallen), -1);
  EXPECT_FALSE(fallen["health"]["BelzoraBool"].get<bool>()) << "no jump scare at a deadly place";
  EXPECT_EQ(r.end["session"]["GameStatus"], "Loose");
}

// At sixty frames a second, 285 frames are 4.75 seconds, just short of the five. The retry panel
// must still be hidden then and come up within the next half second.
TEST(HealthEndToEnd, TheSnapTrapStrikesThePlayerDownAndTheRetryPanelFollowsAfterFiveSeconds) {
  Played r = play("health_trap", tempDir("health_trap"), R"([
    {"frames": 5},
    {"teleport": "Levels/Level1/Traps/SnapTrap1"},
    {"until": {"active": "Canvas/DiePanel"}, "timeout": 2},
    {"frames": 285},
    {"until": {"inactive": "Canvas/RetryPanel"}, "timeout": 0.02},
    {"dump": "@DUMPS@/dying.json"},
    {"until": {"active": "Canvas/RetryPanel"}, "timeout": 0.5},
    {"until": {"inactive": "Canvas/DiePanel"}, "timeout": 0.02},
    {"tap": "Canvas/RetryPanel/RetryButton"},
    {"until": {"inactive": "Canvas/RetryPanel"}, "timeout": 10},
    {"until": {"inactive": "Canvas/LoadingScreen"}, "timeout": 15},
    {"frames": 3}
  ])");
  const Json dying = r.at("dying");
  EXPECT_TRUE(visible(dying, "Canvas/DiePanel"));
  EXPECT_NEAR(fill(dying), 1.0, 1e-4) << "the trap itself takes no health";
  // The count falls although the bar is still full, so it follows the death and not the health
  // lost.
  EXPECT_EQ(drinks(dying), -1);
  EXPECT_TRUE((*object(dying, "Levels/Level1/Traps/SnapTrap1"))["components"]["TrapScript"]["Sprung"].get<bool>());
  EXPECT_NE(r.end["session"]["GameStatus"], "Loose");
  // Retry plays the level again from the start: the trap is set and the player alive.
  const Json* trap = object(r.end, "Levels/Level1/Traps/SnapTrap1");
  const Json* player = object(r.end, "Players/Player1");
  ASSERT_TRUE(trap && player);
  EXPECT_FALSE((*trap)["components"]["TrapScript"]["Sprung"].get<bool>());
  EXPECT_FALSE((*player)["components"]["PlayerHealthScript"]["Dead"].get<bool>());
}

// Plays twice: a short run finds where the drink lies, then the real run uses that position to
// build its script.
TEST(HealthEndToEnd, PickingUpTheDrinkAndDrinkingPutsBackATenth) {
  // Where the drink stands this time (the run is seeded, so the next one finds it there too).
  Played look = play("health_drink0", tempDir("health_drink0"), R"([{"frames": 3}])");
  const Json* drink = object(look.end, "Levels/Level1/Items/Drink");
  ASSERT_NE(drink, nullptr);
  const double x = (*drink)["position"][0].get<double>(), y = (*drink)["position"][1].get<double>(),
               z = (*drink)["position"][2].get<double>();
  // Picks the highest floor at or below the drink, with the cellar as the fallback. A drink at y =
  // 4.0 passes 0.0 and 3.2 but not 6.6, giving 3.2. The 0.05 lets one lying a hair under floor
  // level still count as on that floor.
  double floorY = -3.2;
  for (double f : {0.0, 3.2, 6.6})
    if (y + 0.05 >= f) floorY = f;
  // Stand a step away on that storey's floor, take three tenths, look at it, pick it up, drink.
  const std::string stand = "[" + std::to_string(x - 0.9) + ", " + std::to_string(floorY + 0.05) + ", " + std::to_string(z) + "]";
  // The tutorial text has neither outer brackets nor a trailing comma, so the opening bracket goes
  // before it and the pieces added after it start with a comma.
  std::string script = std::string("[") + kTutorialRead + R"(, {"teleport": )" + stand + R"(}, {"frames": 20})";
  for (int i = 0; i < 3; ++i) script += std::string(R"(, {"call": ")") + kHealth + R"(.DecreaseHealthFunction"})";
  // The dump after 30 frames falls within the drinking animation, the one 90 frames later after
  // it. The second tap then tries to drink again.
  script += R"(, {"look_at": "Levels/Level1/Items/Drink"},
    {"until": {"active": "HUD/PlayerControls/PickButton"}, "timeout": 2},
    {"dump": "@DUMPS@/hurt.json"},
    {"tap": "HUD/PlayerControls/PickButton"},
    {"until": {"active": "HUD/PlayerControls/DrinkButton"}, "timeout": 1},
    {"tap": "HUD/PlayerControls/DrinkButton"},
    {"frames": 30},
    {"dump": "@DUMPS@/sipping.json"},
    {"frames": 90},
    {"dump": "@DUMPS@/drunk.json"},
    {"tap": "HUD/PlayerControls/DrinkButton"},
    {"frames": 5}
  ])";
  Played r = play("health_drink", tempDir("health_drink"), script);
  EXPECT_NEAR(fill(r.at("hurt")), 0.7, 1e-4);
  const Json sipping = r.at("sipping");
  const Json* held = tagged(sipping, "Drink");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ((*held)["path"], "Players/Player1/PlayerCamera/PickObjectLocation/Drink") << "in the hand";
  EXPECT_EQ((*held)["components"]["Animator"]["state"], "Drinking");
  const Json drunk = r.at("drunk");
  // Three blows took the bar from 1.0 to 0.7, and the drink adds one tenth.
  EXPECT_NEAR(fill(drunk), 0.8, 1e-4);
  EXPECT_EQ(drinks(drunk), 1);
  EXPECT_NEAR(drunk["progress"]["HealthIncreaseAd"].get<double>(), -0.3, 1e-4) << "the drink is not kept";
  EXPECT_EQ((*tagged(drunk, "Drink"))["components"]["Animator"]["state"], "Rest") << "the bottle back from the lips";
  // A second helping would have shown 0.9 and a count of 2.
  EXPECT_NEAR(fill(r.end), 0.8, 1e-4) << "one drink a scene";
  EXPECT_EQ(drinks(r.end), 1);
}

// Three runs in a row on one data directory: 1.0 falls to 0.5, the next run starts at 0.5, and the
// third takes it to 0.4. Their order matters, as each starts from the record the one before left.
TEST(HealthEndToEnd, LostHealthCarriesOverToTheNextSceneThroughTheRecord) {
  const std::string data = tempDir("health_carry");
  std::string strike = R"([{"frames": 5})";
  for (int i = 0; i < 5; ++i) strike += std::string(R"(, {"call": ")") + kHealth + R"(.DecreaseHealthFunction"})";
  strike += R"(, {"frames": 2}])";
  Played first = play("health_carry1", data, strike);   // one blow
  EXPECT_NEAR(fill(first.end), 0.5, 1e-4);

  Played second = play("health_carry2", data, R"([{"frames": 5}])");
  EXPECT_NEAR(fill(second.end), 0.5, 1e-4);
  EXPECT_NEAR(second.end["progress"]["HealthIncreaseAd"].get<double>(), -0.5, 1e-4);
  EXPECT_FALSE(visible(second.end, "Canvas/HUD/HealthButton")) << "one half is not below one half";
  // A tenth more and the offer comes up.
  Played third = play("health_carry3", data, std::string(R"([{"frames": 5}, {"call": ")") + kHealth +
                                                 R"(.DecreaseHealthFunction"}, {"frames": 2}])");
  EXPECT_NEAR(fill(third.end), 0.4, 1e-4);
  EXPECT_TRUE(visible(third.end, "Canvas/HUD/HealthButton"));
}

TEST(HealthEndToEnd, AfterADeathTheDayGateHoldsTheCarriedHealthBackOneFrame) {
  const std::string data = tempDir("health_gate");
  std::string strike = R"([{"frames": 5})";
  for (int i = 0; i < 5; ++i) strike += std::string(R"(, {"call": ")") + kHealth + R"(.DecreaseHealthFunction"})";
  strike += "]";
  // Only the record left in the data directory matters here, so the returned dumps are dropped.
  play("health_gate1", data, strike);
  // One death sequence lowered the drink count; the run began just now.
  writeFileText(data + "/prefs.json", Json{{"playerdrink", {{"int", -1}}},
                                           {"lastsavedate1", {{"string", std::to_string(Counnter::pack(WallClock::utcTicks()))}}}}.dump());
  // Single frames between the dumps, because the hold lasts one frame: the bar reads 1.0 in the
  // first and 0.5 in the second.
  Played r = play("health_gate2", data, R"([
    {"frames": 1}, {"dump": "@DUMPS@/first.json"},
    {"frames": 1}, {"dump": "@DUMPS@/second.json"}
  ])");
  const Json first = r.at("first"), second = r.at("second");
  const Json* p = object(first, "Players/Player1");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((*p)["components"]["PlayerHealthScript"]["previousValue"].get<int>(), 2);
  EXPECT_NEAR(fill(first), 1.0, 1e-4) << "held back at the gate";
  EXPECT_NEAR(fill(second), 0.5, 1e-4);
  EXPECT_EQ((*control(second, "Canvas/HUD/DaysText"))["text"], "Days : 00");
}

}  // namespace
