#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_belzora.h"

// The enemies in the game-play scene, played through the driver: her two blows and the failed
// panel, a dropped object drawing her and her walking on, the cutter, the cross, a closed door.
namespace {

using Json = nlohmann::json;

const Json* object(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}
const Json& belzora(const Json& dump) { return *object(dump, "Enemies/Belzora"); }
const Json& hunt(const Json& dump) { return belzora(dump)["components"]["EnemyScript"]; }
bool shown(const Json& dump, const std::string& path) {
  for (const Json& u : dump["ui"])
    if (u["path"] == path) return u["visible"].get<bool>();
  const Json* o = object(dump, path);
  return o && (*o)["active"].get<bool>();
}
double health(const Json& dump) {
  for (const Json& u : dump["ui"])
    if (u["path"] == "Canvas/HUD/HealthBar/Fill") return u["fill"].get<double>();
  return -1;
}
double flat(const Json& a, const Json& b) { return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>()); }
int charges(const Json& dump, const char* key) {
  const Json& p = dump["prefs"];
  return p.contains(key) ? p[key]["int"].get<int>() : 0;
}

// Plays the game-play scene headless (seed 1) with a script; the dump at the end and any dumps
// the script wrote on the way, by name. "@DUMPS@" in the script is their folder.
struct Played {
  Json end;
  std::string dir;
  int exitCode = -1;
  Json at(const std::string& name) const { return Json::parse(slurp(dir + "/" + name + ".json")); }
};
Played play(const std::string& name, const std::string& script) {
  Played run;
  run.dir = tempDir(name + "-dumps");
  std::string s = script;
  for (size_t i; (i = s.find("@DUMPS@")) != std::string::npos;) s.replace(i, 7, run.dir);
  const std::string file = writeTemp(name + ".json", s);
  RunResult r = runBelzora({"--headless", "--scene", "GamePlay", "--data-dir", tempDir(name), "--script", file, "--dump", "-"});
  run.exitCode = r.exitCode;
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  if (r.exitCode == 0) run.end = Json::parse(r.out);
  return run;
}
// A dump every `every` frames, `count` of them, named t0, t1, ...
std::string samples(int count, int every) {
  std::string s;
  for (int i = 0; i < count; ++i)
    s += R"(, {"frames": )" + std::to_string(every) + R"(}, {"dump": "@DUMPS@/t)" + std::to_string(i) + R"(.json"})";
  return s;
}

// In front of her on the first floor, in the corridor she starts in (she spawns facing east).
const char* kInHerPath = "[0.6, 3.25, 6.0]";

}  // namespace

TEST(EnemiesEndToEnd, APlayerStandingInHerPathIsStruckTwiceAndTheLevelIsLost) {
  Played r = play("enemy_blows", std::string(R"([
    {"frames": 5},
    {"teleport": )") + kInHerPath + R"(},
    {"until": {"active": "ToolsUI/BloodEffect"}, "timeout": 10},
    {"dump": "@DUMPS@/first.json"},
    {"until": {"inactive": "ToolsUI/BloodEffect"}, "timeout": 3},
    {"dump": "@DUMPS@/between.json"},
    {"until": {"active": "ToolsUI/BloodEffect"}, "timeout": 15},
    {"dump": "@DUMPS@/second.json"},
    {"until": {"active": "Canvas/LevelFailed"}, "timeout": 20}
  ])");
  ASSERT_EQ(r.exitCode, 0);
  const Json first = r.at("first"), between = r.at("between"), second = r.at("second");
  EXPECT_NEAR(health(first), 0.5, 1e-3) << "the first blow takes half the bar";
  EXPECT_EQ(hunt(first)["firsttouch"], 1);
  EXPECT_TRUE(hunt(first)["StandCheck"].get<bool>()) << "she stands after her blow";
  EXPECT_TRUE(hunt(between)["StandCheck"].get<bool>());
  EXPECT_LT(second["time"].get<double>() - first["time"].get<double>(), 10.0);
  EXPECT_GT(second["time"].get<double>() - first["time"].get<double>(), 5.0) << "after her 5 s and the restart";
  EXPECT_NEAR(health(second), 0.0, 1e-3) << "the second blow kills";
  EXPECT_EQ(r.end["session"]["GameStatus"], "Loose");
  EXPECT_TRUE(shown(r.end, "Canvas/LevelFailed"));
}

TEST(EnemiesEndToEnd, ADroppedObjectDrawsHerToItAndSheWalksOnAfterwards) {
  // The vase of level 1 is picked up in the hall, carried up to the guest room next to her and
  // dropped; the player is gone at once, down to the hall.
  Played r = play("enemy_noise", std::string(R"([
    {"frames": 5},
    {"teleport": "Levels/Level1/Items/Vase"}, {"joystick": [0, -1], "seconds": 0.4}, {"look_at": "Levels/Level1/Items/Vase"}, {"frames": 3},
    {"tap": "HUD/PlayerControls/PickButton"}, {"frames": 3},
    {"teleport": [0.6, 3.25, 9.0]}, {"frames": 2},
    {"tap": "HUD/PlayerControls/DropButton"}, {"frames": 1},
    {"teleport": [0, 0.05, 0]}, {"frames": 40},
    {"dump": "@DUMPS@/dropped.json"})") + samples(30, 30) + "]");
  ASSERT_EQ(r.exitCode, 0);
  const Json dropped = r.at("dropped");
  const Json* vase = object(dropped, "Vase");   // let go of by the hand, at the scene's root
  ASSERT_NE(vase, nullptr);
  EXPECT_TRUE(dropped["enemies"]["ObjectHitonGroundCheck"].get<bool>()) << "its landing was heard";
  EXPECT_EQ((*object(dropped, "Players/Player1"))["components"]["PlayerHealthScript"]["NoiseSource"], "Vase");
  EXPECT_EQ(belzora(dropped)["components"]["Animator"]["state"], "Run");
  EXPECT_FLOAT_EQ(belzora(dropped)["components"]["NavMeshAgent"]["speed"].get<float>(), hunt(dropped)["TempRunSpeed"].get<float>());
  // She reaches it, the search ends, and within 7 s of her touch she walks to a waypoint.
  int reached = -1, walking = -1;
  for (int i = 0; i < 30; ++i) {
    const Json t = r.at("t" + std::to_string(i));
    const Json* v = object(t, "Vase");
    ASSERT_NE(v, nullptr);
    if (reached < 0 && flat(belzora(t)["position"], (*v)["position"]) < 0.8) reached = i;
    if (reached >= 0 && walking < 0 && !t["enemies"]["ObjectHitonGroundCheck"].get<bool>() &&
        belzora(t)["components"]["Animator"]["state"] == "Walk" && flat(belzora(t)["position"], (*v)["position"]) > 1.0)
      walking = i;
    EXPECT_FALSE(hunt(t)["FollowPlayerCheck"].get<bool>()) << "the player is far off: no chase at " << i;
  }
  ASSERT_GE(reached, 0) << "she came to the vase";
  ASSERT_GE(walking, 0) << "and walked on";
  EXPECT_LE(walking - reached, 16) << "within about 7 s of reaching it (samples are 0.5 s apart)";
}

TEST(EnemiesEndToEnd, TheCutterTakesHerDownForFifteenSecondsAndTheChaseResumes) {
  // The cutter granted as the rewarded video's completion grants it; the player faces her in the
  // corridor with the cutter held down before she comes.
  Played r = play("enemy_cutter", std::string(R"([
    {"frames": 5},
    {"call": "ToolsUI#InApp_ToolsShow.Oncomplete_fun"}, {"frames": 75},
    {"dump": "@DUMPS@/granted.json"},
    {"teleport": )") + kInHerPath + R"(}, {"look_at": "Enemies/Belzora/Torso/Head"}, {"frames": 2},
    {"press": "ToolsUI/CutterButton"},
    {"until": {"inactive": "Enemies/Belzora"}, "timeout": 6},
    {"dump": "@DUMPS@/cut.json"},
    {"frames": 155}, {"dump": "@DUMPS@/down.json"},
    {"release": "ToolsUI/CutterButton"},
    {"frames": 160}, {"dump": "@DUMPS@/spent.json"},
    {"until": {"active": "Enemies/Belzora"}, "timeout": 20},
    {"dump": "@DUMPS@/back.json"},
    {"frames": 20}, {"dump": "@DUMPS@/again.json"}
  ])");
  ASSERT_EQ(r.exitCode, 0);
  const Json granted = r.at("granted"), cut = r.at("cut"), down = r.at("down"), spent = r.at("spent"), back = r.at("back"),
             again = r.at("again");
  EXPECT_EQ(charges(granted, "PurchaseCutter"), 1);
  EXPECT_TRUE(shown(granted, "ToolsUI/CutterButton"));
  EXPECT_TRUE(shown(granted, "ToolHands/Hands/ArmR/Cutter"));
  // Cut: the body stands where she stood.
  EXPECT_TRUE(shown(cut, "Enemies/BelzoraBody"));
  EXPECT_LT(flat((*object(cut, "Enemies/BelzoraBody"))["position"], belzora(cut)["position"]), 0.05);
  EXPECT_FALSE(cut["enemies"]["BelzoraActiveImage"].get<bool>());
  // Half the gauge: down, the stun gauge running.
  EXPECT_TRUE(down["enemies"]["BelzoraActiveImage"].get<bool>());
  EXPECT_EQ((*object(down, "Enemies/BelzoraBody"))["components"]["Animator"]["state"], "Down");
  EXPECT_TRUE(shown(down, "InteractionUI/RefillImageParent"));
  // The full gauge spends the charge; she is still down.
  EXPECT_EQ(charges(spent, "PurchaseCutter"), 0);
  EXPECT_FALSE(shown(spent, "ToolsUI/CutterButton"));
  EXPECT_FALSE(shown(spent, "Enemies/Belzora"));
  // Back in play 15 s after the takedown, where the body lay, and straight at the player.
  const double outOfPlay = back["time"].get<double>() - cut["time"].get<double>();
  EXPECT_NEAR(outOfPlay, 17.5, 0.3) << "2.5 s to the takedown, then 15 s";
  EXPECT_FALSE(shown(back, "Enemies/BelzoraBody"));
  EXPECT_LT(flat(belzora(back)["position"], (*object(back, "Enemies/BelzoraBody"))["position"]), 0.05);
  EXPECT_TRUE(hunt(back)["FollowPlayerCheck"].get<bool>());
  EXPECT_FALSE(back["enemies"]["BelzoraActiveImage"].get<bool>());
  const std::string state = belzora(again)["components"]["Animator"]["state"];
  EXPECT_TRUE(state == "Run" || state == "Attack") << state;
  EXPECT_NEAR(health(again), 1.0, 1e-3) << "no blow while she was down";
}

TEST(EnemiesEndToEnd, TheCrossRaisedInHerReachKeepsHerFromStrikingForTenSeconds) {
  // The cross is found on its chest of drawers; its hint pauses the game until it is closed.
  Played r = play("enemy_cross", std::string(R"([
    {"frames": 5},
    {"teleport": "ToolPickups/CrossPickup"}, {"frames": 10},
    {"dump": "@DUMPS@/found.json"},
    {"tap": "ToolsHint/CloseButton"}, {"frames": 2},
    {"teleport": )") + kInHerPath + R"(}, {"look_at": "Enemies/Belzora/Torso/Head"}, {"frames": 2},
    {"tap": "ToolsUI/CrossButton"}, {"frames": 1}, {"dump": "@DUMPS@/raised.json"})" +
                                samples(19, 30) + R"(,
    {"until": {"active": "ToolsUI/BloodEffect"}, "timeout": 5},
    {"dump": "@DUMPS@/struck.json"}
  ])");
  ASSERT_EQ(r.exitCode, 0);
  const Json found = r.at("found"), raised = r.at("raised"), struck = r.at("struck");
  EXPECT_EQ(charges(found, "PurchaseCross"), 1);
  EXPECT_TRUE(shown(found, "ToolsHint"));
  EXPECT_FLOAT_EQ(found["timeScale"].get<float>(), 0.0f) << "the hint pauses the game";
  EXPECT_TRUE(raised["enemies"]["crossOn"].get<bool>());
  bool close = false;
  for (int i = 0; i < 19; ++i) {
    const Json t = r.at("t" + std::to_string(i));
    SCOPED_TRACE(t["time"].get<double>());
    ASSERT_TRUE(t["enemies"]["crossOn"].get<bool>());
    EXPECT_NEAR(health(t), 1.0, 1e-3) << "no blow while the cross is up";
    EXPECT_EQ(hunt(t)["firsttouch"], 0);
    if (flat(belzora(t)["position"], (*object(t, "Players/Player1"))["position"]) < 1.5) {
      close = true;
      EXPECT_EQ(belzora(t)["components"]["Animator"]["state"], "AngryStanding");
    }
  }
  EXPECT_TRUE(close) << "she stood within her reach of the player";
  const double lowered = struck["time"].get<double>() - raised["time"].get<double>();
  EXPECT_GT(lowered, 10.0) << "the blow only once the cross is down";
  EXPECT_LT(lowered, 12.0);
  EXPECT_EQ(charges(struck, "PurchaseCross"), 0) << "the raise spent its charge";
  EXPECT_NEAR(health(struck), 0.5, 1e-3);
}

TEST(EnemiesEndToEnd, APlayerBehindAClosedDoorIsNotSeenAndIsOnceItOpens) {
  // She stands in the first-floor corridor (as after her swing's stop) looking east; the player
  // stands in the guest room on her line of sight through its doorway.
  Played r = play("enemy_door", R"([
    {"frames": 1},
    {"call": "Enemies/Belzora#EnemyScript.EnemyMvementStopWhenAttackFunction"},
    {"teleport": [4.0, 3.25, 7.9]}, {"frames": 90},
    {"dump": "@DUMPS@/shut.json"},
    {"call": "House/First/GuestDoor#DoorRotationLite.Move"}, {"frames": 40},
    {"dump": "@DUMPS@/open.json"}
  ])");
  ASSERT_EQ(r.exitCode, 0);
  const Json shut = r.at("shut"), open = r.at("open");
  const Json& eyesShut = (*object(shut, "Enemies/Belzora/Eyes"))["components"]["FieldOfView"];
  EXPECT_TRUE(eyesShut["visibleTargets"].empty());
  EXPECT_FALSE(hunt(shut)["FollowPlayerCheck"].get<bool>()) << "the shut door hides the player";
  const Json& eyesOpen = (*object(open, "Enemies/Belzora/Eyes"))["components"]["FieldOfView"];
  ASSERT_EQ(eyesOpen["visibleTargets"].size(), 1u) << "the same place, the door open: seen";
  EXPECT_EQ(eyesOpen["visibleTargets"][0], "Players/Player1/SightTarget");
  EXPECT_TRUE(hunt(open)["FollowPlayerCheck"].get<bool>());
}

TEST(EnemiesEndToEnd, TheModeChosenInTheMenuDecidesWhoHuntsTheHouse) {
  // Practice has an empty house; easy and normal have Belzora; hard has Hulvek as well, with
  // speeds of his own. Chosen in the menu, played through the skipped intro.
  struct Row { int mode; const char* difficulty; bool belzora, hulvek, keeper; };
  const Row rows[] = {{0, "PRACTICE", false, false, false}, {1, "EASY", true, false, true},
                      {2, "MEDIUM", true, false, true}, {3, "HARD", true, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.difficulty);
    const std::string name = std::string("enemy_mode") + std::to_string(row.mode);
    const std::string script = R"([
      {"frames": 3},
      {"call": "MenuController#MainMenu.Dropdown_IndexChanged", "arg": )" + std::to_string(row.mode) + R"(},
      {"tap": "Canvas/Menu/PlayButton"}, {"frames": 3},
      {"tap": "IntroOverlay/SkipButton"},
      {"until": {"scene": "GamePlay"}, "timeout": 15}, {"frames": 120}
    ])";
    const std::string file = writeTemp(name + ".json", script);
    RunResult r = runBelzora({"--headless", "--scene", "MainMenu", "--data-dir", tempDir(name), "--script", file, "--dump", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    const Json end = Json::parse(r.out);
    EXPECT_EQ(end["scene"], "GamePlay");
    EXPECT_EQ(end["session"]["currentSelectedDifficultyLevel"], row.difficulty);
    EXPECT_EQ(shown(end, "Enemies/Belzora"), row.belzora);
    EXPECT_EQ(shown(end, "Enemies/Hulvek"), row.hulvek);
    EXPECT_EQ(shown(end, "Enemies/StoneMonster"), row.keeper);
    if (row.hulvek) {
      const Json& b = hunt(end);
      const Json& h = (*object(end, "Enemies/Hulvek"))["components"]["EnemyScript"];
      EXPECT_NE(h["TempWalkSpeed"], b["TempWalkSpeed"]) << "his own walk";
      EXPECT_GT(h["TempRunSpeed"].get<double>(), 0.0);
    }
    if (row.belzora) {
      EXPECT_GT(hunt(end)["TempWalkSpeed"].get<double>(), 0.0);
    }
  }
}
