#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "enemies/EnemyScript.h"
#include "interaction/InteractiveObject.h"
#include "interaction_fixture.h"
#include "platform/core/time.h"

using namespace bz;

namespace {

// What a case expects of a button: hidden, shown, or left as it was (it starts shown).
enum Want { H, S, K, X };   // X: not looked at by this case

struct Case {
  const char* what;
  const char* tag;
  float dist;          // origin of the player to origin of the object
  int held;            // -1: empty hand, else the code of the carried item
  int flags;           // progress record flags set before the frame (below)
  Want pick, drop, lock, door, windowIn, windowOut, enter, draw;
  const char* hint;    // nullptr: the hint line keeps its earlier text
  int code;            // item code after the frame
};

constexpr int kOld = 1, kCardF = 2, kPass = 4, kBatt = 8, kFuel = 16;
constexpr const char* kEarlier = "earlier hint";

const Case kCases[] = {
    // Items: the pick-up reach includes 2.0.
    // Items have no row of their own: the last row applies to them as well.
    {"key at the reach", "OldLockKey", 2.0f, -1, 0, S, H, H, H, X, X, X, H, "", 2},
    {"key past the reach", "OldLockKey", 2.01f, -1, 0, H, H, X, X, X, X, X, H, "", 0},
    {"every item tag has its code", "Drink", 1.0f, -1, 0, S, H, X, X, X, X, X, X, "", 10},
    {"pickable", "Pickable", 1.5f, -1, 0, S, H, X, X, X, X, X, X, "", 1},
    {"carrying: another item is not offered", "Card", 1.0f, 9, 0, H, S, X, X, X, X, X, X, "", 9},
    // Doors and windows: the open distance includes 1.25.
    {"door at the open distance", "Door", 1.25f, -1, 0, H, H, X, S, H, K, H, H, "", 0},
    {"door past the open distance", "Door", 1.26f, -1, 0, H, H, H, H, H, H, H, H, "", 0},
    {"window from inside", "Window", 1.25f, -1, 0, X, X, X, H, S, H, H, X, "", 0},
    {"window from outside", "Window1", 1.0f, -1, 0, X, X, X, H, H, S, H, X, "", 0},
    {"window past the open distance", "Window", 1.26f, -1, 0, X, X, H, H, H, H, H, X, "", 0},
    // The old padlock.
    {"padlock with the old key", "OldLock", 1.0f, 2, 0, H, S, S, X, X, X, X, X, nullptr, 2},
    {"padlock without it", "OldLock", 1.0f, 1, 0, X, X, H, X, X, X, X, X, "You Need Old Key...", 1},
    {"padlock opened", "OldLock", 1.0f, -1, kOld, X, X, K, X, X, X, X, X, "Unlocked...", 0},
    {"padlock past the open distance", "OldLock", 1.26f, 2, 0, X, X, H, H, X, X, X, X, "", 2},
    // The handle socket.
    {"socket with the handle", "Handle", 1.0f, 3, 0, X, X, S, X, X, X, X, X, nullptr, 3},
    {"socket without it", "Handle", 1.0f, -1, 0, X, X, H, X, X, X, X, X, "You Need Handle...", 0},
    // The card lock.
    {"card lock with the card", "CardLock", 1.0f, 4, 0, X, X, S, X, X, X, X, X, nullptr, 4},
    {"card lock without it", "CardLock", 1.0f, 2, 0, X, X, H, X, X, X, X, X, "You Need Original Card...", 2},
    {"card lock opened", "CardLock", 1.0f, -1, kCardF, X, X, K, X, X, X, X, X, "UnLocked!...", 0},
    // The password lock wants an empty hand.
    {"password lock, empty hand", "InputKeyLock", 1.0f, -1, 0, X, X, S, X, X, X, X, X, nullptr, 0},
    {"password lock, something in hand", "InputKeyLock", 1.0f, 1, 0, X, X, H, X, X, X, X, X, "Drop your hand Object...", 1},
    {"password lock opened", "InputKeyLock", 1.0f, -1, kPass, X, X, K, X, X, X, X, X, "Unlocked!...", 0},
    // Fan wire, engine and fuel inlet leave an earlier lock button on screen.
    {"fan wire with the cutter", "CutWire", 1.0f, 5, 0, X, X, S, X, X, X, X, X, nullptr, 5},
    {"fan wire without it", "CutWire", 1.0f, -1, 0, X, X, K, X, X, X, X, X, "You Need Cutter...", 0},
    {"engine with the battery", "CarEngine", 1.0f, 6, 0, X, X, S, X, X, X, X, X, nullptr, 6},
    {"engine without it", "CarEngine", 1.0f, 7, 0, X, X, K, X, X, X, X, X, "You Need Battery...", 7},
    {"engine done", "CarEngine", 1.0f, -1, kBatt, X, X, K, X, X, X, X, X, "Done!...", 0},
    {"fuel inlet with the can", "Fuel", 1.0f, 7, 0, X, X, S, X, X, X, X, X, nullptr, 7},
    {"fuel inlet without it", "Fuel", 1.0f, 6, 0, X, X, K, X, X, X, X, X, "You Need Fuel...", 6},
    {"fuel done", "Fuel", 1.0f, -1, kFuel, X, X, K, X, X, X, X, X, "Done...", 0},
    // The car.
    {"bonnet within the pick-up reach", "CarFront", 2.0f, -1, 0, X, X, K, S, K, K, H, X, nullptr, 0},
    {"bonnet past it", "CarFront", 2.01f, -1, 0, X, X, H, H, H, H, H, X, "", 0},
    {"car door", "EnterCar", 1.25f, -1, 0, X, X, K, H, K, K, S, X, nullptr, 0},
    {"car door past the open distance", "EnterCar", 1.26f, -1, 0, X, X, H, H, H, H, H, X, "", 0},
    // Rows at any distance touch no button.
    {"enemy far away", "Enemy", 30.0f, -1, 0, H, H, K, K, K, K, K, H, nullptr, 0},
    {"main door across the hall", "MainDoor", 9.0f, -1, 0, H, H, K, K, K, K, K, H, nullptr, 0},
    // Anything else: every door, window, car and lock button goes, the hint empties.
    {"untagged", "Untagged", 1.0f, -1, 0, H, H, H, H, H, H, H, H, "", 0},
    {"tags compare exactly", "door", 1.0f, -1, 0, H, H, H, H, H, H, H, H, "", 0},
    // Drawers: the open distance, and the button goes with any other object.
    {"drawer at the open distance", "Draw", 1.25f, -1, 0, X, X, H, H, X, X, X, S, "", 0},
    {"drawer past it", "Draw", 1.26f, -1, 0, X, X, H, H, X, X, X, H, "", 0},
};

class ScanDispatchTest : public InteractionTest {
 protected:
  // The button's state before the frame, chosen so the expectation can fail.
  static void prime(GameObject* o, Want w) {
    if (w != X) o->setActive(w != S);
  }
  static void expectWant(const GameObject* o, Want w, const char* name) {
    if (w == X) return;
    EXPECT_EQ(shown(o), w != H) << name;
  }
};

TEST_F(ScanDispatchTest, EachRowOfTheTableWithItsDistanceLimits) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    World::get().clearAll();
    build();
    lookAway();
    frames(1);   // started, nothing under the ray

    SaveData& s = *SaveData::Instance;
    s.OldLockUnlock = c.flags & kOld;
    s.CardLockUnlock = c.flags & kCardF;
    s.PasswordLockUnlock = c.flags & kPass;
    s.BatteryPlace = c.flags & kBatt;
    s.FuelEnter = c.flags & kFuel;
    if (c.held >= 0) {
      d->ObjectInHandCheck = false;
      d->beingCarried = true;
      d->ValueCheck = c.held;
    }
    prime(d->PickButton, c.pick);
    prime(d->DropButton, c.drop);
    prime(d->LockButton, c.lock);
    prime(d->DoorOpenButton, c.door);
    prime(d->WindowEnterButton, c.windowIn);
    prime(d->WindowOutButton, c.windowOut);
    prime(d->EnterButton, c.enter);
    prime(d->DrawOpenButton, c.draw);
    d->WhatINeed->text = kEarlier;
    GameObject* target = place(c.tag, c.dist);
    if (std::string(c.tag) == "Draw") target->addComponent<InteractiveObject>();
    lookAhead();
    frames(1);

    ASSERT_EQ(d->hit.gameObject, target);
    EXPECT_EQ(d->Door, target);
    EXPECT_EQ(d->OpenObjectCheck, c.dist <= 1.25f);
    expectWant(d->PickButton, c.pick, "PickButton");
    expectWant(d->DropButton, c.drop, "DropButton");
    expectWant(d->LockButton, c.lock, "LockButton");
    expectWant(d->DoorOpenButton, c.door, "DoorOpenButton");
    expectWant(d->WindowEnterButton, c.windowIn, "WindowEnterButton");
    expectWant(d->WindowOutButton, c.windowOut, "WindowOutButton");
    expectWant(d->EnterButton, c.enter, "EnterButton");
    expectWant(d->DrawOpenButton, c.draw, "DrawOpenButton");
    EXPECT_EQ(d->WhatINeed->text, c.hint ? c.hint : kEarlier);
    EXPECT_EQ(d->ValueCheck, c.code);
    if (std::string(c.tag) == "Draw" && c.dist <= 1.25f) EXPECT_EQ(d->interactiveObject, target->getComponent<InteractiveObject>());
  }
}

TEST_F(ScanDispatchTest, AFrameThatHitsNothingChangesNothing) {
  frames(1);
  GameObject* key = place("OldLockKey", 1.0f);
  frames(1);
  ASSERT_EQ(d->ValueCheck, 2);
  ASSERT_TRUE(shown(d->PickButton));
  d->LockButton->setActive(true);
  d->WhatINeed->text = "kept";
  d->RayCastHitEnemyCheck = true;
  lookAway();
  frames(3);
  EXPECT_EQ(d->ValueCheck, 2);
  EXPECT_TRUE(shown(d->PickButton));
  EXPECT_TRUE(shown(d->LockButton));
  EXPECT_EQ(d->WhatINeed->text, "kept");
  EXPECT_TRUE(d->RayCastHitEnemyCheck);
  EXPECT_EQ(d->hit.gameObject, key);   // the last hit is kept for the buttons
  EXPECT_EQ(d->Hand, key);
}

TEST_F(ScanDispatchTest, EnemyTargetStaysUntilAnObjectOfNoListedTag) {
  frames(1);
  GameObject* hulvek = place("Enemy1", 12.0f, "HulvekBody");
  frames(1);
  EXPECT_TRUE(d->RayCastHitEnemyCheck);
  EXPECT_EQ(d->TargetedEnemy, d->Hulvek);
  World::get().destroyImmediate(hulvek);
  GameObject* belzora = place("Enemy", 20.0f, "BelzoraBody");
  frames(1);
  EXPECT_EQ(d->TargetedEnemy, d->Belzora);
  World::get().destroyImmediate(belzora);
  for (const char* tag : {"Door", "OldLock", "Window", "CutWire", "MainDoor", "Door S"}) {
    GameObject* o = place(tag, 1.0f);
    frames(1);
    EXPECT_TRUE(d->RayCastHitEnemyCheck) << tag;
    World::get().destroyImmediate(o);
  }
  // A door too far away is an object of the last row.
  GameObject* far = place("Door", 3.0f);
  frames(1);
  EXPECT_FALSE(d->RayCastHitEnemyCheck);
  EXPECT_EQ(d->TargetedEnemy, d->Belzora);   // the slot keeps the last enemy
  World::get().destroyImmediate(far);
}

TEST_F(ScanDispatchTest, MainDoorTaskIsSavedOnceFromAnyDistance) {
  frames(1);
  place("MainDoor", 14.0f);
  frames(1);
  EXPECT_TRUE(SaveData::Instance->DoorTaskCheck);
  reload();
  EXPECT_TRUE(SaveData::Instance->DoorTaskCheck);
  // Resting on the door again writes nothing: the file, once removed, stays away.
  std::filesystem::remove(savePath());
  frames(30);
  EXPECT_FALSE(std::filesystem::exists(savePath()));
  EXPECT_TRUE(SaveData::Instance->DoorTaskCheck);
}

TEST_F(ScanDispatchTest, DoorPromptShowsOnceAndClearsAfterThreeSeconds) {
  frames(1);
  EXPECT_EQ(d->TextArea->text, "You have entered in a wrong house.\nEscape to survive.");
  place("Door", 1.0f);
  frames(1);
  EXPECT_EQ(d->TextArea->text, "Find best possible way to escape!...");
  EXPECT_FALSE(d->TextAreaCheck);
  frames(170);   // just under 3 s
  EXPECT_EQ(d->TextArea->text, "Find best possible way to escape!...");
  frames(12);
  EXPECT_EQ(d->TextArea->text, "");
  frames(200);   // still at the door: never again
  EXPECT_EQ(d->TextArea->text, "");
}

TEST_F(ScanDispatchTest, ScareDoorsStartOnlyWithinTheOpenDistance) {
  frames(1);
  GameObject* animS = make("ScareDoorS");
  d->NewDoorS = animS->addComponent<Animator>();
  GameObject* animSS = make("ScareDoorSS");
  d->NewDoorSS = animSS->addComponent<Animator>();
  GameObject* far = place("Door S", 1.26f);
  frames(1);
  EXPECT_FALSE(d->NewDoorS->getBool("NewDoor"));
  World::get().destroyImmediate(far);
  place("Door S", 1.25f);
  frames(1);
  EXPECT_TRUE(d->NewDoorS->getBool("NewDoor"));
  EXPECT_FALSE(d->NewDoorSS->getBool("NewDoorSS"));
}

TEST_F(ScanDispatchTest, EnemyRestartHidesBelzoraForATenthOfASecond) {
  frames(1);
  EnemyScript::BelzoraRestart = true;
  frames(1);
  EXPECT_FALSE(EnemyScript::BelzoraRestart);
  EXPECT_FALSE(shown(d->Belzora));
  frames(5);
  EXPECT_FALSE(shown(d->Belzora));
  frames(2);
  EXPECT_TRUE(shown(d->Belzora));
}

TEST_F(ScanDispatchTest, RefillGaugeFillsInFifteenSecondsAndEmptiesAtOnce) {
  frames(1);
  DetectObjectThroughRayCast::BelzoraActiveImage = true;
  frames(60 * 15 - 2);
  EXPECT_TRUE(shown(d->RefillImageParent));
  EXPECT_LT(d->RefillImage->fillAmount(), 1.0f);
  frames(3);   // sums of frame steps land a hair under 1 at 15 s exactly
  EXPECT_FLOAT_EQ(d->RefillImage->fillAmount(), 1.0f);
  frames(60);
  EXPECT_FLOAT_EQ(d->RefillImage->fillAmount(), 1.0f);
  DetectObjectThroughRayCast::BelzoraActiveImage = false;
  frames(1);
  EXPECT_FALSE(shown(d->RefillImageParent));
  EXPECT_FLOAT_EQ(d->RefillImage->fillAmount(), 0.0f);
}

}  // namespace
