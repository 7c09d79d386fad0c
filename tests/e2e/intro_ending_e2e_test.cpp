/*
 * Plays the intro and the escape endings through the real game binary and checks that each scene
 * hands over to the right next one. A test may first seed a data folder with the game's own save
 * code; it then launches the binary headless on that folder with a JSON script of taps, waits and
 * dumps. The script's dumps and the final one on standard output come back as JSON, and the
 * helpers at the top pick objects, components, preferences and log lines out of them. The saved
 * ModeSelected flag ties the tests together: the house scenes open on the intro while it is true
 * and on an ending while it is false. Seeding must be finished before the launch, since the game
 * runs as a separate process and shares only files with the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "run_belzora.h"
#include "state/PrefKeys.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

namespace {

using Json = nlohmann::json;

// Searches the dump's object list from the front, so the first entry with this path wins. The
// pointer leads into the dump itself and is good only as long as that dump lives; null means the
// dump has no such object.
const Json* object(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}
// An object absent from the dump counts as not active, so a false answer covers both a
// switched-off object and one that is gone.
bool active(const Json& dump, const std::string& path) {
  const Json* o = object(dump, path);
  return o && (*o)["active"].get<bool>();
}
// Hands back a reference into the dump, or to one shared empty object when the object or the
// component is missing. That object is static because a local one would be destroyed before the
// caller could use the reference.
const Json& component(const Json& dump, const std::string& path, const std::string& type) {
  static const Json none = Json::object();
  const Json* o = object(dump, path);
  return o && (*o)["components"].contains(type) ? (*o)["components"][type] : none;
}
// A key that was never stored reads as 0, the same as a stored 0.
int pref(const Json& dump, const char* key) {
  const Json& p = dump["prefs"];
  return p.contains(key) ? p[key]["int"].get<int>() : 0;
}
bool logHas(const Json& dump, const std::string& needle) {
  for (const Json& l : dump["log"])
    if (l.get<std::string>().find(needle) != std::string::npos) return true;
  return false;
}
// Counts lines, not occurrences: a line holding the text twice adds one.
int logCount(const Json& dump, const std::string& needle) {
  int n = 0;
  for (const Json& l : dump["log"])
    if (l.get<std::string>().find(needle) != std::string::npos) ++n;
  return n;
}
// Where the end panel's next-mission button leads: the intro at dusk, or without it in the
// build list the ending scene, which plays the intro too once a new run is due.
std::string nextMissionScene(const std::vector<std::string>& build);
// Keeps the order of build.json, which the car escape test relies on when it checks the entry at
// index 1. An entry that is not a string makes the conversion throw.
std::vector<std::string> buildList() {
  std::vector<std::string> v;
  for (const Json& n : Json::parse(slurp(std::string(BELZORA_SOURCE_DIR) + "/assets/scenes/build.json"))) v.push_back(n);
  return v;
}

// The names are the outer loop, so preference goes by name and not by place in the list: a list of
// "modeling_house", "modeling_house 2" still gives "modeling_house 2". With neither present the
// result is an empty string.
std::string nextMissionScene(const std::vector<std::string>& build) {
  for (const char* name : {"modeling_house 2", "modeling_house"})
    for (const std::string& b : build)
      if (b == name) return b;
  return {};
}

// A headless run from `scene` with a script; the end dump, and the dumps the script wrote on
// the way ("@DUMPS@/name.json"), by name.
struct Played {
  Json end;
  std::string dir;
  int exitCode = -1;
  // A dump the script never reached leaves no file, and slurp then returns empty text. Parsing
  // that would throw, so an empty object is returned instead.
  Json at(const std::string& name) const {
    const std::string text = slurp(dir + "/" + name + ".json");
    return text.empty() ? Json::object() : Json::parse(text);
  }
};
// The name keys three temporary paths: the plain name for a data folder, "-dumps" for the dumps
// and ".json" for the script. The suffixes let a test pass the same name to seeded or tempDir and
// to this function without a clash. The names must still differ between tests, as a repeated one
// would reuse the same folder.
Played play(const std::string& name, const std::string& scene, const std::string& dataDir, const std::string& script) {
  Played run;
  run.dir = tempDir(name + "-dumps");
  std::string s = script;
  // Replaces one marker per pass, 7 being the length of "@DUMPS@", until none is left. For the
  // name "intro", "@DUMPS@/gate.json" turns into a path ending in "-intro-dumps/gate.json". The
  // loop ends because the folder path does not contain the marker itself.
  for (size_t i; (i = s.find("@DUMPS@")) != std::string::npos;) s.replace(i, 7, run.dir);
  const std::string file = writeTemp(name + ".json", s);
  // No shell splits the arguments, so a scene name with a space, such as "modeling_house 2",
  // arrives whole.
  RunResult r = runBelzora({"--headless", "--scene", scene, "--data-dir", dataDir, "--script", file, "--dump", "-"});
  run.exitCode = r.exitCode;
  // Only the last 3000 characters of the error output are shown. An ASSERT cannot be used in a
  // function that returns a value, so the failure is recorded here and each test stops on its own
  // check of exitCode.
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  // The dump shares standard output with whatever else the game prints there, so the parse needs
  // that output to be pure JSON. After a failed run the end dump stays null.
  if (r.exitCode == 0) run.end = Json::parse(r.out);
  return run;
}

// A data folder holding a progress record and preference keys, as a run left them.
std::string seeded(const std::string& name, void (*edit)(SaveData&), std::vector<std::pair<const char*, int>> prefs = {}) {
  const std::string dir = tempDir(name);
  bz::App::setPersistentDataPath(dir);
  // Starts from a fresh record, so fields the edit leaves alone hold their defaults and nothing
  // carries over from an earlier test in this process.
  SaveData::Instance = std::make_unique<SaveData>();
  // The edit is a plain function pointer, so a lambda passed for it cannot capture anything.
  edit(*SaveData::Instance);
  SaveLoad::SaveProgress();
  SaveData::Instance.reset();
  bz::Prefs::open(dir);
  for (auto& [k, v] : prefs) bz::Prefs::setInt(k, v);
  bz::Prefs::save();
  return dir;
}

// A plain character pointer, so a suffix has to be wrapped in std::string before the two can be
// added.
const char* kCinematic = "StartThings/Cinematic";

// Each "until" step waits for the object that marks a beat, and the dump right after it records
// that moment. The waits run one after another, so they also fix the order of the beats.
TEST(IntroEndToEnd, NewGameIntroPlaysEveryBeatInOrderAndHandsOverToTheGamePlayScene) {
  Played r = play("intro", "modeling_house 2", tempDir("intro"), R"([
    {"frames": 2}, {"dump": "@DUMPS@/opening.json"},
    {"until": {"active": "StartThings/Cinematic"}, "timeout": 10}, {"dump": "@DUMPS@/handover.json"},
    {"until": {"active": "IntroCanvas/OhNoText"}, "timeout": 20}, {"dump": "@DUMPS@/gate.json"},
    {"until": {"active": "IntroCanvas/FirstFadeEnd"}, "timeout": 10}, {"dump": "@DUMPS@/turned.json"},
    {"until": {"active": "StartThings/Cinematic/SecondCharacter"}, "timeout": 5}, {"frames": 2}, {"dump": "@DUMPS@/second.json"},
    {"until": {"active": "IntroCanvas/ThirdFadePanel"}, "timeout": 15}, {"dump": "@DUMPS@/secondEnd.json"},
    {"until": {"active": "StartThings/Cinematic/ThirdCharacter"}, "timeout": 5}, {"dump": "@DUMPS@/third.json"},
    {"until": {"active": "IntroCanvas/FifthFadePanel"}, "timeout": 20}, {"dump": "@DUMPS@/fifth.json"},
    {"until": {"active": "IntroOverlay/Loading"}, "timeout": 10}, {"dump": "@DUMPS@/loading.json"},
    {"until": {"scene": "GamePlay"}, "timeout": 15}, {"frames": 2}
  ])");
  ASSERT_EQ(r.exitCode, 0);

  const Json opening = r.at("opening");
  EXPECT_EQ(opening["scene"], "modeling_house 2");
  EXPECT_TRUE(active(opening, "StartThings"));
  EXPECT_FALSE(active(opening, "EndThings"));
  EXPECT_FALSE(active(opening, "House/Ground/Hall/MainDoor")) << "the intro's own door stands in the doorway";
  EXPECT_TRUE(active(opening, "StartDoor"));
  EXPECT_TRUE(active(opening, "IntroOverlay/SkipButton"));
  EXPECT_FALSE(active(opening, kCinematic)) << "the opening shot comes first";

  const Json handover = r.at("handover");
  // Asks for null and not merely for inactive: the shot must be missing from the dump altogether.
  EXPECT_EQ(object(handover, "StartThings/OpeningShot"), nullptr) << "the opening camera goes once it has handed over";
  EXPECT_TRUE(active(handover, "IntroCanvas"));

  // The first character came in through the gate, which opened for it and now shuts.
  const Json gate = r.at("gate");
  EXPECT_EQ(component(gate, "House/Yard/Gate", "Animator")["state"], "Closing");
  EXPECT_EQ(component(gate, kCinematic + std::string("/Character"), "Animator")["state"], "Idle");
  const double inZ = (*object(gate, kCinematic + std::string("/Character")))["position"][2];
  // The z coordinate grows from the gate towards the house, and -16 divides the grounds from the
  // road side; the on-foot escape checks the runner against the same value from the other side.
  EXPECT_GT(inZ, -16.0) << "inside the grounds";

  // Turned about, stepping back, and a second later the first fade.
  const Json turned = r.at("turned");
  EXPECT_TRUE(logHas(turned, "Character Rotate Function"));
  EXPECT_EQ(component(turned, kCinematic + std::string("/Character"), "Animator")["state"], "BackStep");
  const double yaw = (*object(turned, kCinematic + std::string("/Character")))["rotation"][1];
  // Folds the angle into 0 to 360 first, because -180 and 180 are the same heading: -180 + 360
  // gives 180, and 180 + 360 = 540 leaves 180 too.
  EXPECT_NEAR(std::fmod(yaw + 360.0, 360.0), 180.0, 5.0) << "walked in facing north, now faces the gate";

  const Json second = r.at("second");
  EXPECT_FALSE(active(second, kCinematic + std::string("/Character")));
  EXPECT_TRUE(active(second, kCinematic + std::string("/SecondCamera")));
  EXPECT_FALSE(active(second, "IntroCanvas/OhNoText"));
  // The dump here is a temporary that lives until the end of the statement, long enough for the
  // reference taken into it.
  EXPECT_EQ(component(r.at("secondEnd"), kCinematic + std::string("/SecondCharacter"), "Animator")["state"], "Idle");

  const Json third = r.at("third");
  EXPECT_FALSE(active(third, kCinematic + std::string("/SecondCharacter")));
  EXPECT_TRUE(active(third, kCinematic + std::string("/ThirdCamera")));

  // The door opened for the third character, who is walking on in; the last fade has its sound.
  const Json fifth = r.at("fifth");
  EXPECT_EQ(component(fifth, "StartDoor", "Animator")["state"], "Opening");
  EXPECT_EQ(component(fifth, kCinematic + std::string("/ThirdCharacter"), "ThirdCharacterAIScript")["targetIndexValue"], 1);
  EXPECT_TRUE(component(fifth, kCinematic + std::string("/IntroSound"), "AudioSource")["playing"].get<bool>());

  // In: the door shuts behind, the sound stops, the loading screen takes over.
  const Json loading = r.at("loading");
  EXPECT_EQ(component(loading, "StartDoor", "Animator")["state"], "Closing");
  EXPECT_GT((*object(loading, kCinematic + std::string("/ThirdCharacter")))["position"][2].get<double>(), 0.0);
  EXPECT_FALSE(component(loading, kCinematic + std::string("/IntroSound"), "AudioSource")["playing"].get<bool>());
  EXPECT_TRUE(component(loading, kCinematic + std::string("/IntroSound"), "AudioSource")["mute"].get<bool>());

  EXPECT_EQ(r.end["scene"], "GamePlay");
  // Counted instead of merely looked for, so a second hand-over would fail the test as well.
  EXPECT_EQ(logCount(r.end, "loading screen takes over"), 1);
  EXPECT_FALSE(logHas(r.end, "[error]")) << "the intro runs without a fault";
}

// The data folder is empty, so the play button starts the game without asking for confirmation.
// One wait spans the whole intro, hence its timeout of 80 against 5 to 20 for the single beats of
// the direct test.
TEST(IntroEndToEnd, NewGameFromTheMenuPlaysTheIntroAndArrivesInTheGamePlayScene) {
  Played r = play("menu_new_game", "MainMenu", tempDir("menu_new_game"), R"([
    {"frames": 3},
    {"tap": "Canvas/Menu/PlayButton"},
    {"until": {"scene": "modeling_house 2"}, "timeout": 5}, {"frames": 3}, {"dump": "@DUMPS@/intro.json"},
    {"until": {"active": "IntroOverlay/Loading"}, "timeout": 80},
    {"until": {"scene": "GamePlay"}, "timeout": 15}, {"frames": 2}
  ])");
  ASSERT_EQ(r.exitCode, 0);
  const Json intro = r.at("intro");
  EXPECT_TRUE(active(intro, "StartThings"));
  EXPECT_FALSE(active(intro, "EndThings"));
  EXPECT_EQ(r.end["scene"], "GamePlay");
  EXPECT_EQ(logCount(r.end, "loading screen takes over"), 1) << "the third character walked in";
}

TEST(IntroEndToEnd, ConfirmedNewGameOverARunInProgressPlaysTheIntroAgain) {
  // ModeSelected false marks a run under way, which makes the play button bring up the
  // confirmation panel. Confirming has to set the flag to true again, or the house scene would
  // open on an ending.
  const std::string data = seeded("menu_confirm", [](SaveData& d) { d.ModeSelected = false; });
  Played r = play("menu_confirm", "MainMenu", data, R"([
    {"frames": 3},
    {"tap": "Canvas/Menu/PlayButton"},
    {"until": {"active": "Canvas/NewGamePanel"}, "timeout": 2},
    {"tap": "Canvas/NewGamePanel/YesButton"},
    {"until": {"scene": "modeling_house 2"}, "timeout": 5}, {"frames": 3}
  ])");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.end["progress"]["ModeSelected"].get<bool>());
  EXPECT_TRUE(active(r.end, "StartThings")) << "a confirmed new game opens on the intro";
  EXPECT_FALSE(active(r.end, "EndThings"));
}

TEST(IntroEndToEnd, SkipGoesStraightToTheLoadingScreenAndTheGamePlayScene) {
  Played r = play("skip", "modeling_house 2", tempDir("skip"), R"([
    {"frames": 3},
    {"tap": "IntroOverlay/SkipButton"},
    {"frames": 2}, {"dump": "@DUMPS@/skipped.json"},
    {"until": {"scene": "GamePlay"}, "timeout": 10}, {"frames": 2}
  ])");
  ASSERT_EQ(r.exitCode, 0);
  const Json skipped = r.at("skipped");
  EXPECT_FALSE(active(skipped, "IntroOverlay/SkipButton"));
  EXPECT_TRUE(active(skipped, "IntroOverlay/Loading"));
  EXPECT_EQ(r.end["scene"], "GamePlay");
}


// Level 1 opens on its tutorial with the game held; the first message read lets it run, and the
// next one comes 3 s later over the middle of the screen (the escape is under way by then).
const char* kFirstMessageRead = R"({"frames": 3},
  {"until": {"active": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"}, "timeout": 10},
  {"tap": "Levels/Level1/Tutorial/MsgPanel/Msg1/OkButton"}, {"frames": 2})";

// Supplies the brackets, the opening steps and the joining comma, so the steps passed in must be a
// non-empty list without brackets or a trailing comma.
std::string script(const std::string& steps) { return std::string("[") + kFirstMessageRead + ",\n" + steps + "]"; }

// Follows one escape across three scenes. Each stop places the player, turns the view to the
// target and waits for the matching button before tapping it, since the button appears only once
// the target can be used.
TEST(EscapeEndToEnd, ByCarTheStartedCarDrivesOutThroughTheGateAndTheCarEndingLeadsToTheMenu) {
  // Battery fitted and tank filled in an earlier visit; the car key lies in the dining room.
  const std::string data = seeded("escape_car", [](SaveData& d) { d.BatteryPlace = d.FuelEnter = true; });
  Played r = play("escape_car", "GamePlay", data, script(R"(
    {"teleport": [-3.4, 0.05, 7.9]}, {"look_at": "Levels/Level1/Items/CarKey"},
    {"until": {"active": "HUD/PlayerControls/PickButton"}, "timeout": 2}, {"tap": "HUD/PlayerControls/PickButton"},
    {"teleport": "House/Shell/ClimbWindow/WindowEnterPoint"}, {"look_at": "House/Shell/ClimbWindow"},
    {"until": {"active": "HUD/PlayerControls/WindowEnterButton"}, "timeout": 2}, {"tap": "HUD/PlayerControls/WindowEnterButton"},
    {"frames": 5}, {"dump": "@DUMPS@/climbed.json"}, {"teleport": [12.55, 0.05, 1.8]}, {"look_at": "House/Yard/Garage/Car/EnterCar"},
    {"until": {"active": "HUD/PlayerControls/EnterButton"}, "timeout": 2}, {"tap": "HUD/PlayerControls/EnterButton"},
    {"until": {"active": "InteractionUI/EnterKeyButton"}, "timeout": 2}, {"tap": "InteractionUI/EnterKeyButton"},
    {"frames": 2}, {"dump": "@DUMPS@/started.json"},
    {"until": {"active": "House/Yard/Garage/Car/EndFadePanel"}, "timeout": 20}, {"frames": 2}, {"dump": "@DUMPS@/out.json"},
    {"until": {"scene": "modeling_house"}, "timeout": 5}, {"frames": 150}, {"dump": "@DUMPS@/ending.json"},
    {"until": {"active": "EndCanvas/EndPanel"}, "timeout": 20}, {"frames": 80}, {"dump": "@DUMPS@/panel.json"},
    {"tap": "EndCanvas/EndPanel/MenuButton"}, {"frames": 3}
  )"));
  ASSERT_EQ(r.exitCode, 0);

  // Out through the kitchen window: the yard side of the house.
  EXPECT_LT((*object(r.at("climbed"), "Players/Player1"))["position"][2].get<double>(), -1.6);

  const Json started = r.at("started");
  // 0.035 has no exact binary form, so the comparison is made in float with a small tolerance.
  // Once the car is out, the same field must read 0.
  EXPECT_FLOAT_EQ(component(started, "House/Yard/Garage/Car", "CarMovingScript")["z"].get<float>(), 0.035f);
  // The car escape is recorded under task2 as soon as the car starts, before the ending scene
  // loads; the door escape uses task1.
  EXPECT_EQ(pref(started, PrefKeys::task2), 1);

  // Out past the gate, which stood open for it; the screen fades and the outcome is kept.
  const Json out = r.at("out");
  const double carZ = (*object(out, "House/Yard/Garage/Car"))["position"][2];
  const double gateZ = (*object(out, "House/Yard/Gate"))["position"][2];
  // The car drives towards lower z, so its front lies 2.1 below its position. With a gate at -16,
  // for example, the car's own z must be under -13.9.
  EXPECT_LT(carZ - 2.1, gateZ) << "the bonnet is out of the grounds";
  EXPECT_NEAR((*object(out, "House/Yard/Gate/HingeL"))["rotation"][1].get<double>(), 260.0, 1.0) << "the gate stands open";
  EXPECT_FLOAT_EQ(component(out, "House/Yard/Garage/Car", "CarMovingScript")["z"].get<float>(), 0.0f);
  EXPECT_TRUE(out["progress"]["CarEndTrue"].get<bool>());
  EXPECT_FALSE(out["progress"]["ModeSelected"].get<bool>());

  // The car ending: the ending car drives off, the on-foot ending is not shown.
  const Json ending = r.at("ending");
  EXPECT_TRUE(active(ending, "EndThings/CarENDGame"));
  EXPECT_FALSE(active(ending, "EndThings/PlayerEndGame"));
  EXPECT_FALSE(active(ending, "StartThings"));
  EXPECT_TRUE(component(ending, "EndThings/CarENDGame/EndCar", "EndGameCarScript")["check"].get<bool>());
  // The bound comes to -7.2, which the car must have passed within 150 frames of the scene change.
  EXPECT_LT((*object(ending, "EndThings/CarENDGame/EndCar"))["position"][2].get<double>(), -2.2 - 5.0);

  const Json panel = r.at("panel");
  EXPECT_TRUE(active(panel, "EndCanvas/EndPanel/CarText"));
  EXPECT_TRUE(active(panel, "EndCanvas/EndPanel/CarNext"));
  EXPECT_FALSE(active(panel, "EndCanvas/EndPanel/DoorText"));
  EXPECT_FALSE(active(panel, "EndCanvas/EndPanel/DoorNext"));

  // One escape done: the menu button goes where it says, and a new intro is due.
  EXPECT_EQ(r.end["scene"], "MainMenu");
  // Pins the menu to the second place in the build list, counted from 0.
  EXPECT_EQ(buildList().at(1), "MainMenu");
  EXPECT_TRUE(r.end["progress"]["ModeSelected"].get<bool>());
}

TEST(EscapeEndToEnd, ThroughTheFinalDoorTheOnFootEndingRunsOffAndNextMissionFollowsItsButton) {
  // The three locks of the main door were opened in an earlier visit.
  const std::string data = seeded("escape_door", [](SaveData& d) { d.OldLockUnlock = d.CardLockUnlock = d.PasswordLockUnlock = true; });
  Played r = play("escape_door", "GamePlay", data, script(R"(
    {"teleport": [0.6, 0.05, -0.5]}, {"look_at": "House/Ground/Hall/MainDoor/Studs"},
    {"until": {"active": "HUD/PlayerControls/FinalDoorOpenButton"}, "timeout": 2}, {"tap": "HUD/PlayerControls/FinalDoorOpenButton"},
    {"until": {"scene": "modeling_house"}, "timeout": 5}, {"frames": 3}, {"dump": "@DUMPS@/ending.json"},
    {"frames": 360}, {"dump": "@DUMPS@/running.json"},
    {"until": {"active": "EndCanvas/EndPanel"}, "timeout": 20}, {"frames": 80}, {"dump": "@DUMPS@/panel.json"},
    {"tap": "EndCanvas/EndPanel/NextButton"}, {"frames": 3}
  )"));
  ASSERT_EQ(r.exitCode, 0);

  const Json ending = r.at("ending");
  EXPECT_FALSE(ending["progress"]["CarEndTrue"].get<bool>());
  EXPECT_FALSE(ending["progress"]["ModeSelected"].get<bool>());
  EXPECT_EQ(pref(ending, PrefKeys::task1), 1);
  EXPECT_TRUE(active(ending, "EndThings/PlayerEndGame"));
  EXPECT_FALSE(active(ending, "EndThings/CarENDGame"));
  EXPECT_TRUE(active(ending, "House/Ground/Hall/MainDoor")) << "the end sequence shows the house's own door";
  EXPECT_FALSE(active(ending, "StartDoor"));

  // Out of the gate at a run: it opened for the runner, who sprints once past it.
  const Json running = r.at("running");
  const Json* avatar = object(running, "EndThings/PlayerEndGame/Avatar");
  // Stops the test before the pointer is followed if the runner is not in the dump.
  ASSERT_NE(avatar, nullptr);
  EXPECT_LT((*avatar)["position"][2].get<double>(), -16.0);
  EXPECT_EQ(component(running, "EndThings/PlayerEndGame/Avatar", "Animator")["state"], "Sprint");
  EXPECT_EQ(component(running, "House/Yard/Gate", "Animator")["state"], "Opening");

  const Json panel = r.at("panel");
  EXPECT_TRUE(active(panel, "EndCanvas/EndPanel/DoorText"));
  EXPECT_TRUE(active(panel, "EndCanvas/EndPanel/DoorNext"));
  EXPECT_FALSE(active(panel, "EndCanvas/EndPanel/CarText"));

  // On to the next run: a house scene that opens on the intro.
  EXPECT_EQ(r.end["scene"], nextMissionScene(buildList()));
  EXPECT_TRUE(r.end["progress"]["ModeSelected"].get<bool>());
  EXPECT_TRUE(active(r.end, "StartThings"));
  EXPECT_FALSE(active(r.end, "EndThings"));
}

// Starts right in the ending scene with both tasks seeded as done. The next button is the one to
// tap, because after a single escape it leads to a house scene, while here it must lead to the
// menu.
TEST(EscapeEndToEnd, WithBothEscapesDoneTheEndPanelLeadsToTheMenuWhateverItsButton) {
  const std::string data = seeded("both_done", [](SaveData& d) { d.ModeSelected = false; }, {{PrefKeys::task1, 1}, {PrefKeys::task2, 1}});
  Played r = play("both_done", "modeling_house", data, R"([
    {"until": {"active": "EndCanvas/EndPanel"}, "timeout": 20}, {"frames": 80}, {"dump": "@DUMPS@/panel.json"},
    {"tap": "EndCanvas/EndPanel/NextButton"}, {"frames": 3}
  ])");
  ASSERT_EQ(r.exitCode, 0);
  const Json panel = r.at("panel");
  EXPECT_TRUE(active(panel, "EndThings/CarENDGame")) << "the last escape recorded was the car";
  EXPECT_TRUE(active(panel, "EndCanvas/EndPanel/CarText"));
  EXPECT_FALSE(active(panel, "EndCanvas/EndPanel/DoorText"));
  EXPECT_EQ(r.end["scene"], "MainMenu");
  // Stays false, unlike after a single escape, where leaving the panel sets it to true for the
  // next intro.
  EXPECT_FALSE(r.end["progress"]["ModeSelected"].get<bool>());
}

}  // namespace
