#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_belzora.h"

namespace {

using Json = nlohmann::json;

const char* kControls = "HUD/PlayerControls/";

const Json* object(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}
const Json* control(const Json& dump, const std::string& path) {
  for (const Json& u : dump["ui"])
    if (u["path"] == path) return &u;
  return nullptr;
}

// Plays the game-play scene headless with a script and returns the final dump.
Json play(const std::string& name, const Json& script) {
  const std::string s = writeTemp(name + ".json", script.dump());
  RunResult r = runBelzora({"--headless", "--scene", "GamePlay", "--data-dir", tempDir(name), "--script", s, "--dump", "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  if (r.exitCode != 0) return Json::object();
  return Json::parse(r.out);
}

// Script pieces, as a player does it: look at a thing, wait for its button, press it.
void add(Json& s, const Json& step) { s.push_back(step); }
void use(Json& s, const std::string& target, const std::string& button) {
  add(s, {{"look_at", target}});
  add(s, {{"frames", 3}});
  add(s, {{"until", {{"active", button}}}, {"timeout", 2}});
  add(s, {{"tap", button}});
  add(s, {{"frames", 2}});   // the press lands in the next frame
}
void walk(Json& s, std::vector<double> to, double timeout = 20) { add(s, {{"walk_to", to}, {"timeout", timeout}}); }

// From the spawn in the hall into the study, through its door, to the desk.
Json toTheStudyDesk() {
  Json s = Json::array();
  add(s, {{"frames", 2}});
  // Level 1's tutorial ends the level once read; the escape is played beside it.
  add(s, {{"call", "Levels/Level1/Tutorial#GameObject.SetActive"}, {"arg", false}});
  // The escape is played without the hunt (the enemies' own runs cover her): on her patrol
  // she would otherwise stand in the hall or strike the player on the way back.
  add(s, {{"call", "Enemies/Belzora#GameObject.SetActive"}, {"arg", false}});
  walk(s, {3.9, 0, 4.6});
  use(s, "House/Ground/StudyDoor/Knob", std::string(kControls) + "DoorOpenButton");
  add(s, {{"frames", 30}});
  walk(s, {5.0, 0, 5.0}, 10);
  walk(s, {6.2, 0, 2.6}, 10);
  walk(s, {6.0, 0, 0.0}, 15);
  return s;
}

TEST(InteractionEndToEnd, EscapeOnFootThroughTheThreeLocks) {
  const std::string c = kControls;
  // First the note on the study desk: it reads out this run's password.
  Json read = toTheStudyDesk();
  add(read, {{"look_at", "PasswordNote"}});
  add(read, {{"frames", 3}});
  Json d = play("read-note", read);
  const Json* note = control(d, "InteractionUI/NoteText");
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE((*note)["visible"].get<bool>());
  const std::string line = (*note)["text"].get<std::string>();
  const size_t q = line.find('"');
  ASSERT_NE(q, std::string::npos) << line;
  const std::string password = line.substr(q + 1, line.rfind('"') - q - 1);
  ASSERT_FALSE(password.empty());

  // Then the escape, in the same house with the same password.
  Json s = toTheStudyDesk();
  use(s, "Levels/Level1/Items/OldKey", c + "PickButton");
  walk(s, {0.9, 0, -1.3});
  use(s, "House/Ground/Hall/MainDoor/OldLock", c + "LockButton");
  add(s, {{"frames", 3}});
  add(s, {{"tap", c + "DropButton"}});
  // The card lies on the bedroom nightstand upstairs, behind the bedroom door.
  walk(s, {-3.5, 3.2, 6.0}, 40);
  use(s, "House/First/BedroomDoor/Knob", c + "DoorOpenButton");
  add(s, {{"frames", 30}});
  walk(s, {-3.9, 3.2, 4.0}, 10);
  walk(s, {-4.2, 3.2, 2.7});
  use(s, "Levels/Level1/Items/Card", c + "PickButton");
  walk(s, {-3.9, 3.2, 4.0});
  walk(s, {0.15, 0, -1.3}, 60);
  use(s, "House/Ground/Hall/MainDoor/CardReader", c + "LockButton");
  add(s, {{"frames", 70}});   // the card's swipe
  add(s, {{"tap", c + "DropButton"}});
  // An empty hand at the password lock: the panel, the field, the keyboard.
  walk(s, {0.55, 0, -1.3}, 10);
  use(s, "House/Ground/Hall/MainDoor/PasswordLock", c + "LockButton");
  add(s, {{"frames", 3}});
  add(s, {{"tap", "InteractionUI/PasswordPanel/Panel/Field"}});
  add(s, {{"frames", 2}});
  add(s, {{"type", password}});
  add(s, {{"key", "return"}});
  add(s, {{"until", {{"active", c + "FinalDoorOpenButton"}}}, {"timeout", 2}});
  add(s, {{"dump", tempDir("escape") + "/at-the-door.json"}});
  add(s, {{"tap", c + "FinalDoorOpenButton"}});
  add(s, {{"until", {{"scene", "modeling_house"}}}, {"timeout", 5}});
  d = play("escape", s);
  ASSERT_FALSE(d.empty());

  // At the door, before leaving: all three open, the panel and the keyboard gone.
  const Json door = Json::parse(slurp(tempDir("escape") + "/at-the-door.json"));
  EXPECT_TRUE(door["progress"]["OldLockUnlock"].get<bool>());
  EXPECT_TRUE(door["progress"]["CardLockUnlock"].get<bool>());
  EXPECT_TRUE(door["progress"]["PasswordLockUnlock"].get<bool>());
  EXPECT_FALSE((*object(door, "House/Ground/Hall/MainDoor/OldLock"))["activeSelf"].get<bool>());
  EXPECT_TRUE((*object(door, "House/Ground/Hall/MainDoor/CardLock"))["activeSelf"].get<bool>());
  EXPECT_FALSE((*object(door, "InteractionUI/PasswordPanel"))["activeSelf"].get<bool>());

  // Out: the ending scene, "task1", and the record saved with the locks closed again.
  EXPECT_EQ(d["scene"], "modeling_house");
  EXPECT_EQ(d["prefs"]["task1"]["int"], 1);
  const Json saved = Json::parse(slurp(tempDir("escape") + "/SavedGame.json"));
  for (const char* flag : {"OldLockUnlock", "CardLockUnlock", "PasswordLockUnlock", "CarEndTrue", "ModeSelected"})
    EXPECT_FALSE(saved[flag].get<bool>()) << flag;
  EXPECT_TRUE(saved["DoorTaskCheck"].get<bool>());
}

TEST(InteractionEndToEnd, ADroppedItemIsPickedUpAgainWithItsOwnCode) {
  const std::string c = kControls;
  Json s = toTheStudyDesk();
  use(s, "Levels/Level1/Items/OldKey", c + "PickButton");
  add(s, {{"frames", 2}});
  add(s, {{"dump", tempDir("drop") + "/carried.json"}});
  add(s, {{"tap", c + "DropButton"}});
  add(s, {{"frames", 60}});   // it falls to the floor
  add(s, {{"dump", tempDir("drop") + "/dropped.json"}});
  // Let go of, it lies at the scene's root.
  use(s, "OldKey", c + "PickButton");
  add(s, {{"frames", 2}});
  const Json d = play("drop", s);
  ASSERT_FALSE(d.empty());
  auto interaction = [](const Json& dump) { return (*object(dump, "Players/Player1"))["components"]["DetectObjectThroughRayCast"]; };

  const Json carried = Json::parse(slurp(tempDir("drop") + "/carried.json"));
  EXPECT_EQ(interaction(carried)["ValueCheck"], 2);
  EXPECT_EQ((*control(carried, "HUD/ObjectName"))["text"], "OldKey");
  const Json dropped = Json::parse(slurp(tempDir("drop") + "/dropped.json"));
  EXPECT_EQ(interaction(dropped)["ValueCheck"], 0);
  EXPECT_TRUE(interaction(dropped)["ObjectInHandCheck"].get<bool>());
  ASSERT_NE(object(dropped, "OldKey"), nullptr);
  EXPECT_LT((*object(dropped, "OldKey"))["position"][1].get<double>(), 0.3);   // on the floor

  EXPECT_EQ(interaction(d)["ValueCheck"], 2);
  EXPECT_FALSE(interaction(d)["ObjectInHandCheck"].get<bool>());
  EXPECT_EQ(interaction(d)["Hand"], "Players/Player1/PlayerCamera/PickObjectLocation/OldKey");
  EXPECT_EQ((*control(d, "HUD/ObjectName"))["text"], "OldKey");
}

}  // namespace

namespace {

// The battery and the fuel can lie on one of the spawner's two points, whichever it drew: a
// place to stand beside each point, and the point an item lies on, read from a first run.
struct Stand { const char* point; std::vector<double> stand; };
const Stand kStands[] = {
    {"House/Spawns/BatterySpawn", {-5.9, 6.62, 0.5}},   // on the attic trunk
    {"House/Spawns/FuelCanSpawn", {13.4, 0, 4.4}},      // by the garage wall, a step back from it
};
std::vector<double> standBeside(const Json& dump, const std::string& item) {
  const Json* o = object(dump, item);
  if (!o) return {};
  for (const Stand& st : kStands) {
    const Json* p = object(dump, st.point);
    if (!p) continue;
    double d2 = 0;
    for (int i = 0; i < 3; ++i) d2 += std::pow((*o)["position"][i].get<double>() - (*p)["position"][i].get<double>(), 2);
    if (d2 < 0.25) return st.stand;
  }
  return {};
}

TEST(InteractionEndToEnd, CarTasksUpToTheCarStarting) {
  const std::string c = kControls;
  Json look = Json::array();
  add(look, {{"frames", 2}});
  const Json first = play("car-items", look);
  const std::vector<double> battery = standBeside(first, "Levels/Level1/ItemSpawners/Battery");
  const std::vector<double> can = standBeside(first, "Levels/Level1/ItemSpawners/FuelCan");
  ASSERT_EQ(battery.size(), 3u);
  ASSERT_EQ(can.size(), 3u);

  Json s = Json::array();
  add(s, {{"frames", 2}});
  add(s, {{"call", "Levels/Level1/Tutorial#GameObject.SetActive"}, {"arg", false}});
  // The car tasks, not a chase: a player struck down meanwhile would face the retry dialogue,
  // which (rightly) lets nothing beneath it be touched.
  add(s, {{"call", "Enemies/Belzora#GameObject.SetActive"}, {"arg", false}});
  // The battery, wherever it lies, then out through the kitchen window.
  add(s, {{"walk_to", battery}, {"timeout", 60}});
  use(s, "Levels/Level1/ItemSpawners/Battery", c + "PickButton");
  walk(s, {-0.9, 0, 2.0}, 60);   // down in the hall, by the kitchen door
  use(s, "House/Ground/KitchenDoor/Knob", c + "DoorOpenButton");
  add(s, {{"frames", 30}});
  walk(s, {-4.4, 0, -0.7}, 30);
  use(s, "House/Shell/ClimbWindow/Glass", c + "WindowEnterButton");
  // The bonnet up, the battery into the engine bay.
  walk(s, {14.1, 0, -0.75}, 40);
  add(s, {{"look_at", "House/Yard/Garage/Car/EngineBlock"}});
  add(s, {{"joystick", {0, 1}}, {"seconds", 0.4}});
  use(s, "House/Yard/Garage/Car/Bonnet/Hinge/CarFront", c + "DoorOpenButton");
  add(s, {{"frames", 70}});
  use(s, "House/Yard/Garage/Car/EngineBlock", c + "LockButton");
  add(s, {{"dump", tempDir("car") + "/battery.json"}});
  // The fuel can, poured at the inlet once the gauge is full.
  add(s, {{"walk_to", can}, {"timeout", 60}});
  use(s, "Levels/Level1/ItemSpawners/FuelCan", c + "PickButton");
  walk(s, {15.3, 0, 3.0});
  use(s, "House/Yard/Garage/Car/Fuel", c + "LockButton");
  add(s, {{"until", {{"active", "Canvas/FuelFillPanel/FillButton"}}}, {"timeout", 4}});
  add(s, {{"tap", "Canvas/FuelFillPanel/FillButton"}});
  // The car key on the dining table, in through the window and two doors.
  walk(s, {-4.4, 0, -2.6}, 40);
  use(s, "House/Shell/ClimbWindow/Glass", c + "WindowOutButton");
  walk(s, {-3.9, 0, 4.85});   // by the corridor door's latch, where its leaf swings past
  use(s, "House/Ground/KitchenCorridorDoor/Knob", c + "DoorOpenButton");
  add(s, {{"frames", 30}});
  walk(s, {-3.6, 0, 6.8});
  use(s, "House/Ground/DiningDoor/Knob", c + "DoorOpenButton");
  add(s, {{"frames", 30}});
  walk(s, {-3.4, 0, 8.0});
  use(s, "Levels/Level1/Items/CarKey", c + "PickButton");
  walk(s, {-4.4, 0, -0.7}, 40);
  use(s, "House/Shell/ClimbWindow/Glass", c + "WindowEnterButton");
  // In, and the key turned.
  walk(s, {12.5, 0, 1.8}, 40);
  use(s, "House/Yard/Garage/Car/EnterCar", c + "EnterButton");
  add(s, {{"until", {{"active", "InteractionUI/EnterKeyButton"}}}, {"timeout", 2}});
  add(s, {{"dump", tempDir("car") + "/seated.json"}});
  add(s, {{"tap", "InteractionUI/EnterKeyButton"}});
  add(s, {{"frames", 3}});
  const Json d = play("car", s);
  ASSERT_FALSE(d.empty());

  const Json placed = Json::parse(slurp(tempDir("car") + "/battery.json"));
  EXPECT_TRUE(placed["progress"]["BatteryPlace"].get<bool>());
  EXPECT_TRUE((*object(placed, "House/Yard/Garage/Car/BatteryFixed"))["activeSelf"].get<bool>());
  EXPECT_TRUE(placed["progress"]["CarTaskCheck"].get<bool>());   // walking into the garage told the task
  const Json seated = Json::parse(slurp(tempDir("car") + "/seated.json"));
  EXPECT_TRUE((*object(seated, "House/Yard/Garage/Car/InnerCameraPoint/InnerCamera"))["activeSelf"].get<bool>());
  EXPECT_FALSE((*control(seated, "HUD/PlayerControls/Joystick"))["color"][3].get<double>() > 0.0);
  EXPECT_TRUE(seated["progress"]["FuelEnter"].get<bool>());

  EXPECT_EQ((*control(d, "HUD/WhatINeed"))["text"], "Cong.... Finally, You Leave this House!...");
  EXPECT_EQ(d["prefs"]["task2"]["int"], 1);
  EXPECT_TRUE(d["progress"]["ModeSelected"].get<bool>());
  EXPECT_FALSE((*object(d, "Enemies/Belzora"))["activeSelf"].get<bool>());
  EXPECT_FALSE((*object(d, "Enemies/Hulvek"))["activeSelf"].get<bool>());
  // The drive itself is the car's own: it starts with the forward step written into it.
  for (const Json& o : d["objects"])
    if (o["components"].contains("CarMovingScript")) EXPECT_FLOAT_EQ(o["components"]["CarMovingScript"]["z"].get<float>(), 0.035f) << o["path"];
}

}  // namespace
