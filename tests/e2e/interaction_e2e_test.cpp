#include <gtest/gtest.h>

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
}
void walk(Json& s, std::vector<double> to, double timeout = 20) { add(s, {{"walk_to", to}, {"timeout", timeout}}); }

// From the spawn in the hall into the study, through its door, to the desk.
Json toTheStudyDesk() {
  Json s = Json::array();
  add(s, {{"frames", 2}});
  // Level 1's tutorial ends the level once read; the escape is played beside it.
  add(s, {{"call", "Levels/Level1/Tutorial#GameObject.SetActive"}, {"arg", false}});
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
  walk(s, {-4.2, 3.2, -1.0});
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
