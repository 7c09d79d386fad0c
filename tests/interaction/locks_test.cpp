/*
 * Plays through the locks of the level: what a press on the lock or door button does, what the
 * saved record keeps, and what a new scene shows from that record. A typical test runs a frame so
 * the components start, places an object in the line of sight, runs another frame so the scan
 * finds it, and then calls the button's handler directly. The handlers take no arguments and work
 * from what the last scan and the last pick left behind, so the frames between the steps matter.
 * Later tests cover the parts around the locks: the password panel, its note and keyboard, the
 * fan, the card and the final door.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "interaction/InputFieldScript.h"
#include "interaction/ObjectRotator.h"
#include "interaction/OrignalCardScript.h"
#include "interaction/PasswordNote.h"
#include "interaction_fixture.h"
#include "platform/app/prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/data/prefab.h"
#include "state/PrefKeys.h"
#include "world/DoorRotationLite.h"

using namespace bz;

namespace {

// OldLockSpawn is given the address of openedPadlock, so the prefab is a member and lives as long
// as the test object, not just for one function.
class LocksTest : public InteractionTest {
 protected:
  // The player carries an item of `tag` and looks at `lockTag` 1 unit away; one scan has run.
  GameObject* carryTo(const char* tag, const char* lockTag) {
    frames(1);
    GameObject* it = item(tag, 1.0f, tag);
    // PickObjectFunction is not told what to take, so a frame has to pass with the item in view
    // before it is called.
    frames(1);
    d->PickObjectFunction();
    lookAt(lockTag);
    EXPECT_TRUE(shown(d->LockButton)) << lockTag;
    return it;
  }
  // One lock in front at a time.
  void lookAt(const char* lockTag, float dist = 1.0f) {
    // Destroyed at once, because an old lock still standing at the same distance could be hit by
    // the ray instead of the new one.
    if (lock_ && !lock_->isDestroyed()) World::get().destroyImmediate(lock_);
    lock_ = place(lockTag, dist, lockTag);
    // This frame is the scan that brings up the button and sets d->Door, so callers can press
    // straight after lookAt.
    frames(1);
  }
  GameObject* lock_ = nullptr;
  Prefab openedPadlock;
  void SetUp() override {
    // The base set-up has to come first, since d is written to below.
    InteractionTest::SetUp();
    openedPadlock.name = "OpenedPadlock";
    // A root with nothing but a name is enough: the tests look for the spawned copy with
    // GameObject::find.
    openedPadlock.setRoot({{"name", "OpenedPadlock"}});
    d->OldLockSpawn = &openedPadlock;
  }
};

TEST_F(LocksTest, OldKeyOpensThePadlockForGood) {
  carryTo("OldLockKey", "OldLock");
  // Kept before the press. The padlock is switched off and not destroyed, so its position can
  // still be compared with that of the opened one.
  GameObject* padlock = d->Door;
  d->LocksFunction();
  EXPECT_FALSE(padlock->activeSelf());
  EXPECT_FALSE(shown(d->LockButton));
  GameObject* opened = GameObject::find("OpenedPadlock");
  ASSERT_NE(opened, nullptr);
  EXPECT_LT(distance(opened->transform().position(), padlock->transform().position()), 1e-5f);
  EXPECT_TRUE(d->UnlockSound->isPlaying());
  EXPECT_EQ(d->ValueCheck, DetectObjectThroughRayCast::kOldLockKey);   // the key stays in the hand
  // Reading the record back shows that the flag was stored, not just set in memory.
  reload();
  EXPECT_TRUE(SaveData::Instance->OldLockUnlock);
}

TEST_F(LocksTest, FinalDoorButtonComesWithTheThirdLockOnly) {
  carryTo("OldLockKey", "OldLock");
  d->LocksFunction();
  // The key stays in the hand after opening, so it has to be put down before the card can be
  // picked up.
  d->DropObjectFunction();
  carryTo("Card", "CardLock");
  GameObject* cardObject = make("CardModel");
  // Assigned after carryTo, because the scan sets CardAnimator itself when the ray rests on a
  // card. No frame runs between here and the press, so this value is the one used.
  d->CardAnimator = cardObject->addComponent<Animator>();
  d->LocksFunction();
  EXPECT_TRUE(d->CardAnimator->getBool("CardMove"));
  EXPECT_TRUE(shown(d->CardLock));
  EXPECT_TRUE(SaveData::Instance->CardLockUnlock);
  EXPECT_FALSE(shown(d->FinalDoorOpenButton));

  // The password lock: an empty hand opens the panel, the right password opens the lock.
  d->DropObjectFunction();
  GameObject* panel = d->InputFieldPanel;
  auto* pw = panel->addComponent<InputFieldScript>();
  // With a single entry the drawn index can only be 0, so the right answer is known in advance.
  pw->Password = {"Raven"};
  pw->userTypedText = make("Field", true, panel)->addComponent<InputField>();
  pw->txt = make("Message", true, panel)->addComponent<Text>();
  lookAt("InputKeyLock");
  ASSERT_TRUE(shown(d->LockButton));
  d->LocksFunction();
  EXPECT_TRUE(shown(panel));
  // The panel's script was added a few lines above and needs a frame to start before it is used.
  frames(1);
  pw->OpenKeyBoard();
  pw->userTypedText->setText("RAVEN");   // letter case does not matter
  pw->compareStringFunction();
  EXPECT_FALSE(shown(panel));
  EXPECT_TRUE(shown(d->FinalDoorOpenButton));
  reload();
  EXPECT_TRUE(SaveData::Instance->PasswordLockUnlock);
}

// With three passwords the test can't know the draw, so it reads the index from value and first
// checks that it lies in 0 to 2. The same index must still hold after the failed try.
TEST_F(LocksTest, WrongPasswordLeavesThePanelOpenForAnotherTry) {
  frames(1);
  GameObject* panel = d->InputFieldPanel;
  panel->setActive(true);
  auto* pw = panel->addComponent<InputFieldScript>();
  pw->Password = {"alpha", "bravo", "charlie"};
  pw->userTypedText = make("Field", true, panel)->addComponent<InputField>();
  pw->txt = make("Message", true, panel)->addComponent<Text>();
  pw->txt->text = "left over";
  // The first frame of the script clears the message, which is why a text was put there
  // beforehand.
  frames(1);
  EXPECT_EQ(pw->txt->text, "");
  ASSERT_GE(pw->value, 0);
  ASSERT_LT(pw->value, 3);
  pw->userTypedText->setText("wrong");
  pw->compareStringFunction();
  EXPECT_EQ(pw->txt->text, "Wrong Password...");
  EXPECT_TRUE(shown(panel));
  EXPECT_FALSE(SaveData::Instance->PasswordLockUnlock);
  pw->userTypedText->setText(pw->Password[size_t(pw->value)]);
  pw->compareStringFunction();
  EXPECT_FALSE(shown(panel));
  EXPECT_TRUE(SaveData::Instance->PasswordLockUnlock);
}

TEST_F(LocksTest, HandleIsMountedAndLeavesTheHand) {
  GameObject* handle = carryTo("HandleKey", "Handle");
  d->LocksFunction();
  EXPECT_TRUE(shown(d->FixedHandle));
  EXPECT_TRUE(shown(d->BucketObject));
  EXPECT_FALSE(shown(d->LockButton));
  EXPECT_FALSE(handle->activeSelf());
  // An empty hand is ObjectInHandCheck true together with ValueCheck 0. The flag reads the
  // opposite way from its name, so take care when testing it.
  EXPECT_TRUE(d->ObjectInHandCheck);
  EXPECT_EQ(d->ValueCheck, 0);
  // Mounted: the socket no longer asks for a handle.
  d->WhatINeed->text = "x";
  // The x marks the text as untouched. Finding it empty afterwards shows that the scan wrote to it
  // and had nothing to ask for.
  frames(1);
  EXPECT_EQ(d->WhatINeed->text, "");
}

TEST_F(LocksTest, CutterStopsTheFanAndItsWings) {
  d->CompleteWire = make("CompleteWire");
  GameObject* fan = make("Fan");
  auto* rotor = fan->addComponent<ObjectRotator>();
  // The collider shares its object with the rotor. It is the one part of the fan handed to d here,
  // yet the press must stop the rotor as well.
  d->WingsCollider = fan->addComponent<BoxCollider>();
  carryTo("Cutter", "CutWire");
  frames(10);
  // The angle is taken after some turning and checked to be above zero, so that the later
  // standstill means something.
  const float angle = rotor->rotateDegree;
  EXPECT_GT(angle, 0.0f);
  d->LocksFunction();
  EXPECT_FALSE(shown(d->CompleteWire));
  EXPECT_TRUE(shown(d->CutWire));
  EXPECT_FALSE(d->WingsCollider->enabled());
  EXPECT_EQ(rotor->RotarSpeed, 0.0f);
  frames(10);
  // At speed 0 nothing is added to the angle, so it must match the earlier value after ten more
  // frames.
  EXPECT_FLOAT_EQ(rotor->rotateDegree, angle);
  EXPECT_EQ(d->ValueCheck, DetectObjectThroughRayCast::kCutter);   // the cutter stays in the hand
}

TEST_F(LocksTest, ALockButtonLeftOnScreenOpensNothingElse) {
  // Shown at the padlock with the key, then kept over the fan wire (the wire row leaves it).
  d->CompleteWire = make("CompleteWire");
  carryTo("OldLockKey", "OldLock");
  lookAt("CutWire");
  ASSERT_TRUE(shown(d->LockButton));
  // At this press the hand still holds the padlock key while d->Door is already the wire. A
  // visible button is therefore not enough: the item has to fit the lock in front.
  GameObject* wire = d->Door;
  d->LocksFunction();
  EXPECT_TRUE(wire->activeSelf());
  EXPECT_FALSE(SaveData::Instance->OldLockUnlock);
  EXPECT_EQ(GameObject::find("OpenedPadlock"), nullptr);
}

TEST_F(LocksTest, StartShowsTheLocksAsTheRecordHasThem) {
  struct Row { bool oldOpen, cardOpen, battery; };
  for (Row r : {Row{false, false, false}, Row{true, false, true}, Row{true, true, false}}) {
    // The record is read when the components start, so each row needs a fresh world, and the
    // record must be saved before the first frame.
    World::get().clearAll();
    build();
    d->OldLock = make("OldLock");
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->OldLockUnlock = r.oldOpen;
    SaveData::Instance->CardLockUnlock = r.cardOpen;
    SaveData::Instance->BatteryPlace = r.battery;
    SaveLoad::SaveProgress();
    frames(1);
    // The two objects work in opposite senses: OldLock is the closed padlock and disappears once
    // opened, while CardLock appears once the card has been used.
    EXPECT_EQ(shown(d->OldLock), !r.oldOpen);
    EXPECT_EQ(shown(d->CardLock), r.cardOpen);
    EXPECT_EQ(shown(d->BatteryFixed), r.battery);
  }
}

TEST_F(LocksTest, AnEarlierEscapeOpensTheLocksForTheNextLevelOnly) {
  d->OldLock = make("OldLock");
  // This is the key that FinalDoorOpenFunction sets to 1. At the next start it marks the three
  // locks as open in the record, but the objects of the running scene stay as they were.
  Prefs::setInt(PrefKeys::task1, 1);
  frames(1);
  EXPECT_TRUE(shown(d->OldLock));      // this level keeps what it had
  EXPECT_FALSE(shown(d->CardLock));
  EXPECT_FALSE(shown(d->FinalDoorOpenButton));
  reload();
  EXPECT_TRUE(SaveData::Instance->OldLockUnlock);
  EXPECT_TRUE(SaveData::Instance->CardLockUnlock);
  EXPECT_TRUE(SaveData::Instance->PasswordLockUnlock);
}

TEST_F(LocksTest, ALevelStartedWithAllThreeOpenOffersTheFinalDoor) {
  SaveData::Instance = std::make_unique<SaveData>();
  SaveData::Instance->OldLockUnlock = SaveData::Instance->CardLockUnlock = SaveData::Instance->PasswordLockUnlock = true;
  SaveLoad::SaveProgress();
  frames(1);
  EXPECT_TRUE(shown(d->FinalDoorOpenButton));
}

TEST_F(LocksTest, StartMessageAndOpeningPanelForTenSeconds) {
  frames(1);
  EXPECT_EQ(d->TextArea->text, "You have entered in a wrong house.\nEscape to survive.");
  // At 60 frames a second, 1 + 595 frames are about 9.93 seconds, just short of ten. The ten
  // frames after that bring it to 10.1.
  frames(595);
  EXPECT_TRUE(shown(d->Warning_Panel));
  frames(10);
  EXPECT_FALSE(shown(d->Warning_Panel));
}

TEST_F(LocksTest, FinalDoorClosesTheRecordSetsTheKeyAndLeaves) {
  frames(1);
  SaveData& s = *SaveData::Instance;
  // The flags are raised first, so that finding them false after the reload proves they were
  // reset.
  s.OldLockUnlock = s.CardLockUnlock = s.PasswordLockUnlock = true;
  s.CarEndTrue = true;
  s.ModeSelected = true;
  d->FinalDoorOpenFunction();
  EXPECT_FALSE(shown(d->Belzora));
  EXPECT_FALSE(shown(d->Hulvek));
  EXPECT_EQ(d->WhatINeed->text, "Cong.... Finally, You Leave this House!...");
  EXPECT_TRUE(shown(d->EndFadePanel));
  EXPECT_EQ(Prefs::getInt(PrefKeys::task1), 1);
  reload();
  for (bool f : {SaveData::Instance->OldLockUnlock, SaveData::Instance->CardLockUnlock,
                 SaveData::Instance->PasswordLockUnlock, SaveData::Instance->CarEndTrue, SaveData::Instance->ModeSelected})
    EXPECT_FALSE(f);
  // 55 frames are about 0.92 seconds, so the request must not have been made yet.
  frames(55);
  EXPECT_FALSE(SceneManager::loadPending());
  frames(10);   // a second after the press the ending scene is asked for (headless, it is in by now)
  EXPECT_TRUE(SceneManager::loadPending() || SceneManager::activeSceneName() == "modeling_house");
}

TEST_F(LocksTest, DoorButtonSwingsADoorOnceThoughPressedTwice) {
  frames(1);
  GameObject* door = place("Door", 1.0f, "Door");
  auto* swing = door->addComponent<DoorRotationLite>();
  swing->PivotPosition = PositionOfPivot::CorrectlyPositioned;
  frames(1);
  ASSERT_TRUE(shown(d->DoorOpenButton));
  d->DoorOpenFunction();
  EXPECT_TRUE(swing->RotationPending);
  // Pressed again with no frame in between, while RotationPending is still set. This second press
  // must be ignored, or the door would turn back or turn twice.
  d->DoorOpenFunction();
  frames(30);
  EXPECT_FALSE(swing->RotationPending);
  // 270 is a quarter turn of minus 90 degrees, as Euler angles read it back.
  EXPECT_NEAR(door->transform().eulerAngles().y, 270.0f, 0.5f);   // one quarter turn, not back again
  EXPECT_FALSE(swing->DoorOpenCloseCheck);                          // one open sound
}

TEST_F(LocksTest, DoorButtonOpensAndClosesTheBonnet) {
  frames(1);
  GameObject* car = make("Car");
  d->CarAnimator = car->addComponent<Animator>();
  place("CarFront", 1.8f, "CarFront");
  frames(1);
  ASSERT_TRUE(shown(d->DoorOpenButton));
  d->DoorOpenFunction();
  EXPECT_TRUE(d->CarAnimator->getBool("FrontOpen"));
  EXPECT_FALSE(d->CarAnimator->getBool("FrontClose"));
  EXPECT_FALSE(d->CarFrontCheck);
  // CarFrontCheck tells which way the next press goes: false after opening, true after closing.
  // Both animator flags are written on each press, so they never stay true together.
  d->DoorOpenFunction();
  EXPECT_FALSE(d->CarAnimator->getBool("FrontOpen"));
  EXPECT_TRUE(d->CarAnimator->getBool("FrontClose"));
  EXPECT_TRUE(d->CarFrontCheck);
}

TEST_F(LocksTest, CardAnimationEventsSwingAndSound) {
  GameObject* card = make("Card");
  auto* script = card->addComponent<OrignalCardScript>();
  script->CardAnim = card->addComponent<Animator>();
  script->CardAudioSource = sound("CardSound");
  script->CardAnimFunctionTrue();
  EXPECT_TRUE(script->CardAnim->getBool("CardMove"));
  script->CardAnimFunctionFalse();
  EXPECT_FALSE(script->CardAnim->getBool("CardMove"));
  EXPECT_TRUE(script->CardAudioSource->isPlaying());
  // The scan finds the card's animator when the ray rests on the card.
  frames(1);
  place("Card", 1.0f, "CardItem");
  frames(1);
  // The animator belongs to the object named Card, not to the CardItem that the ray hits, so it is
  // not looked up on the hit object.
  EXPECT_EQ(d->CardAnimator, script->CardAnim);
}

TEST_F(LocksTest, FanTurnsAboutItsAxisFromItsStartingAngles) {
  GameObject* fan = make("Fan");
  fan->transform().setLocalEulerAngles(Vec3(10, 0, 0));
  auto* rotor = fan->addComponent<ObjectRotator>();
  rotor->RotateAxis = Axis::Y;
  rotor->RotarSpeed = 90.0f;
  frames(1);
  EXPECT_NEAR(rotor->OriginalRotate.x, 10.0f, 1e-3f);
  // 1 + 59 frames make one second, and one second at 90 degrees a second gives 90.
  frames(59);
  EXPECT_NEAR(rotor->rotateDegree, 90.0f, 0.1f);
  // Four more seconds add 360 degrees, so the count goes from 90 to 450 and must read 90 again.
  frames(60 * 4);   // wraps past 360
  EXPECT_NEAR(rotor->rotateDegree, 90.0f, 0.5f);
  EXPECT_NEAR(fan->transform().localEulerAngles().x, 10.0f, 1e-2f);
  EXPECT_NEAR(fan->transform().localEulerAngles().y, 90.0f, 0.5f);
}

}  // namespace

namespace {

// The reach lies somewhere between the two distances tried, 1.84 and 2.13. Both are measured from
// the player's position at the feet, not from the eye.
TEST_F(LocksTest, TheNoteReadsOutThePasswordOnlyWhileLookedAtFromClose) {
  GameObject* panel = make("PasswordPanel");
  auto* pw = panel->addComponent<InputFieldScript>();
  pw->Password = {"hollow"};
  GameObject* spot = make("NoteSpot");
  spot->transform().setPosition(Vec3(0, 1.6f, 0.9f));   // 1.84 from the feet
  Text* line = text("NoteText");
  GameObject* note = make("Note");
  note->addComponent<BoxCollider>()->size = Vec3(0.3f, 0.3f, 0.05f);
  auto* reader = note->addComponent<PasswordNote>();
  reader->passwordPanel = pw;
  reader->noteText = line;
  reader->spot = &spot->transform();
  // The note first moves itself to the spot, and the ray has to find it there afterwards, so one
  // frame would not be enough.
  frames(2);
  EXPECT_LT(distance(note->transform().position(), spot->transform().position()), 1e-5f);
  // Checked before the reading itself, so that a ray that misses the note is not mistaken for a
  // fault in the reader.
  ASSERT_EQ(d->hit.gameObject, note);
  EXPECT_TRUE(reader->reading);
  EXPECT_TRUE(shown(line->gameObject()));
  EXPECT_EQ(line->text, "The note reads: \"hollow\"");
  // From further than the reach the note cannot be made out.
  player->transform().setPosition(Vec3(0, 0, -0.5f));   // 2.13
  frames(2);
  EXPECT_FALSE(reader->reading);
  EXPECT_FALSE(shown(line->gameObject()));
}

}  // namespace

namespace {

// Leaving the panel has two ways with different ends: the right password switches off the root,
// the back button just the content below it. The keyboard must be gone in both cases.
TEST_F(LocksTest, TheKeyboardGoesWithThePasswordPanel) {
  struct Row { const char* what; bool right; };
  for (Row r : {Row{"right password", true}, Row{"back button", false}}) {
    SCOPED_TRACE(r.what);
    World::get().clearAll();
    build();
    GameObject* root = make("PasswordPanel");
    auto* pw = root->addComponent<InputFieldScript>();
    pw->Password = {"raven"};
    // The content is a child of its own here, so the test can tell whether the root or just the
    // content was switched off.
    GameObject* content = make("Panel", true, root);
    pw->userTypedText = make("Field", true, content)->addComponent<InputField>();
    frames(1);
    pw->OpenKeyBoard();
    ASSERT_TRUE(ScreenKeyboard::visible());
    ASSERT_EQ(pw->KeyboardInput, ScreenKeyboard::instance());
    if (r.right) {
      pw->userTypedText->setText("raven");
      pw->compareStringFunction();
      EXPECT_FALSE(root->activeSelf());
    } else {
      pw->ClosePanel();
      EXPECT_TRUE(root->activeSelf());   // it keeps its password for the next try
      EXPECT_FALSE(content->activeSelf());
    }
    EXPECT_FALSE(ScreenKeyboard::visible());
  }
}

}  // namespace
