/*
 * Turns what the player looks at into buttons, hints and actions. Each frame scan casts a ray from
 * the camera and stores what it meets, and dispatch shows the controls that fit; clicks come back
 * through the static instance and act on that stored state. ValueCheck carries the code of the
 * item held or in reach, which dispatch and LocksFunction compare with the lock under the ray.
 * Lock, battery, fuel and task progress sits in the SaveData record, from which Start sets up the
 * scene again.
 */
#include "interaction/DetectObjectThroughRayCast.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "ads/AdManager.h"
#include "enemies/EnemyScript.h"
#include "interaction/InteractiveObject.h"
#include "interaction/ObjectRotator.h"
#include "interaction/OrignalCardScript.h"
#include "interaction/PlayerHealthScript.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/data/prefab.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "state/PrefKeys.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"
#include "world/CarMovingScript.h"
#include "world/DoorRotationLite.h"

using namespace bz;

// Taken by the first component to start and released by that same one in OnDestroy; button clicks
// and video callbacks reach the component through it.
DetectObjectThroughRayCast* DetectObjectThroughRayCast::instance = nullptr;
// Weapon_System sets this when the body falls and clears it when she returns; scan turns it into a
// gauge.
bool DetectObjectThroughRayCast::BelzoraActiveImage = false;

BZ_RECORD(InteractionRay) {
  t.field("origin", &InteractionRay::origin);
  t.field("direction", &InteractionRay::direction);
}

BZ_COMPONENT(DetectObjectThroughRayCast) {
  t.field("cam", &DetectObjectThroughRayCast::cam);
  t.field("ray", &DetectObjectThroughRayCast::ray);
  t.field("hit", &DetectObjectThroughRayCast::hit);
  t.field("Hand", &DetectObjectThroughRayCast::Hand);
  t.field("ObjectInHandCheck", &DetectObjectThroughRayCast::ObjectInHandCheck);
  t.field("beingCarried", &DetectObjectThroughRayCast::beingCarried);
  t.field("hasPlayer", &DetectObjectThroughRayCast::hasPlayer);
  t.field("OpenObjectCheck", &DetectObjectThroughRayCast::OpenObjectCheck);
  t.field("ValueCheck", &DetectObjectThroughRayCast::ValueCheck);
  t.field("Door", &DetectObjectThroughRayCast::Door);
  t.field("interactiveObject", &DetectObjectThroughRayCast::interactiveObject);
  t.field("RayCastHitEnemyCheck", &DetectObjectThroughRayCast::RayCastHitEnemyCheck);
  t.field("TargetedEnemy", &DetectObjectThroughRayCast::TargetedEnemy);
  t.field("Belzora", &DetectObjectThroughRayCast::Belzora);
  t.field("Hulvek", &DetectObjectThroughRayCast::Hulvek);
  t.field("NewDoorS", &DetectObjectThroughRayCast::NewDoorS);
  t.field("NewDoorSS", &DetectObjectThroughRayCast::NewDoorSS);
  t.field("PickButton", &DetectObjectThroughRayCast::PickButton);
  t.field("DropButton", &DetectObjectThroughRayCast::DropButton);
  t.field("DoorOpenButton", &DetectObjectThroughRayCast::DoorOpenButton);
  t.field("DrawOpenButton", &DetectObjectThroughRayCast::DrawOpenButton);
  t.field("WindowEnterButton", &DetectObjectThroughRayCast::WindowEnterButton);
  t.field("WindowOutButton", &DetectObjectThroughRayCast::WindowOutButton);
  t.field("LockButton", &DetectObjectThroughRayCast::LockButton);
  t.field("FireButton", &DetectObjectThroughRayCast::FireButton);
  t.field("DrinkButton", &DetectObjectThroughRayCast::DrinkButton);
  t.field("EnterButton", &DetectObjectThroughRayCast::EnterButton);
  t.field("ObjectName", &DetectObjectThroughRayCast::ObjectName);
  t.field("WhatINeed", &DetectObjectThroughRayCast::WhatINeed);
  t.field("TextArea", &DetectObjectThroughRayCast::TextArea);
  t.field("PickObjectLocation", &DetectObjectThroughRayCast::PickObjectLocation);
  t.field("ObjectDropPosition", &DetectObjectThroughRayCast::ObjectDropPosition);
  t.field("Player", &DetectObjectThroughRayCast::Player);
  t.field("WindowOutPoint", &DetectObjectThroughRayCast::WindowOutPoint);
  t.field("WindowEnterPoint", &DetectObjectThroughRayCast::WindowEnterPoint);
  t.field("PickUpSound", &DetectObjectThroughRayCast::PickUpSound);
  t.field("RefillImage", &DetectObjectThroughRayCast::RefillImage);
  t.field("RefillImageParent", &DetectObjectThroughRayCast::RefillImageParent);
  t.field("Warning_Panel", &DetectObjectThroughRayCast::Warning_Panel);
  t.field("TextAreaCheck", &DetectObjectThroughRayCast::TextAreaCheck);
  t.field("HandleAttach", &DetectObjectThroughRayCast::HandleAttach);
  t.field("FinalDoorOpenButton", &DetectObjectThroughRayCast::FinalDoorOpenButton);
  t.field("UnlockSound", &DetectObjectThroughRayCast::UnlockSound);
  t.field("OldLock", &DetectObjectThroughRayCast::OldLock);
  t.field("OldLockSpawn", &DetectObjectThroughRayCast::OldLockSpawn);
  t.field("CardLock", &DetectObjectThroughRayCast::CardLock);
  t.field("CardAnimator", &DetectObjectThroughRayCast::CardAnimator);
  t.field("InputFieldPanel", &DetectObjectThroughRayCast::InputFieldPanel);
  t.field("FixedHandle", &DetectObjectThroughRayCast::FixedHandle);
  t.field("BucketObject", &DetectObjectThroughRayCast::BucketObject);
  t.field("CompleteWire", &DetectObjectThroughRayCast::CompleteWire);
  t.field("CutWire", &DetectObjectThroughRayCast::CutWire);
  t.field("WingsCollider", &DetectObjectThroughRayCast::WingsCollider);
  t.field("CarAnimator", &DetectObjectThroughRayCast::CarAnimator);
  t.field("CarFrontCheck", &DetectObjectThroughRayCast::CarFrontCheck);
  t.field("EndFadePanel", &DetectObjectThroughRayCast::EndFadePanel);
  t.field("BatteryFixed", &DetectObjectThroughRayCast::BatteryFixed);
  t.field("BatteryandFuelSound", &DetectObjectThroughRayCast::BatteryandFuelSound);
  t.field("FuelFillPanel", &DetectObjectThroughRayCast::FuelFillPanel);
  t.field("InnerCamera", &DetectObjectThroughRayCast::InnerCamera);
  t.field("OutButton", &DetectObjectThroughRayCast::OutButton);
  t.field("EnterKeyButton", &DetectObjectThroughRayCast::EnterKeyButton);
  t.field("JoystickImage", &DetectObjectThroughRayCast::JoystickImage);
  t.field("TaskPanel", &DetectObjectThroughRayCast::TaskPanel);
  t.field("DoorTaskPanel", &DetectObjectThroughRayCast::DoorTaskPanel);
  t.field("CarTaskPanel", &DetectObjectThroughRayCast::CarTaskPanel);
  t.field("DoorAdButton", &DetectObjectThroughRayCast::DoorAdButton);
  t.field("CarAdButton", &DetectObjectThroughRayCast::CarAdButton);
  t.field("DoorCardTickImage", &DetectObjectThroughRayCast::DoorCardTickImage);
  t.field("DoorPasswordTickImage", &DetectObjectThroughRayCast::DoorPasswordTickImage);
  t.field("DoorKeyTickImage", &DetectObjectThroughRayCast::DoorKeyTickImage);
  t.field("CarBatteryTickImage", &DetectObjectThroughRayCast::CarBatteryTickImage);
  t.field("CarFuelTickImage", &DetectObjectThroughRayCast::CarFuelTickImage);
  t.field("HintButtonCheck", &DetectObjectThroughRayCast::HintButtonCheck);
  t.field("missionCompletePanel", &DetectObjectThroughRayCast::missionCompletePanel);
  t.field("BellSound", &DetectObjectThroughRayCast::BellSound);
  t.field("ToyHorseSound", &DetectObjectThroughRayCast::ToyHorseSound);
  t.field("TapSound", &DetectObjectThroughRayCast::TapSound);
  t.field("ToyHorseAnimator", &DetectObjectThroughRayCast::ToyHorseAnimator);
  t.field("FirstParticle", &DetectObjectThroughRayCast::FirstParticle);
  t.field("SecondParticle", &DetectObjectThroughRayCast::SecondParticle);
  t.field("ThirdParticle", &DetectObjectThroughRayCast::ThirdParticle);
  t.field("ForthParticle", &DetectObjectThroughRayCast::ForthParticle);
  t.field("Bullets", &DetectObjectThroughRayCast::Bullets);
  t.field("FireSound", &DetectObjectThroughRayCast::FireSound);
  t.field("PistoEmptySound", &DetectObjectThroughRayCast::PistoEmptySound);
  t.field("MuzzleFlash", &DetectObjectThroughRayCast::MuzzleFlash);
  t.field("Bullet", &DetectObjectThroughRayCast::Bullet);
  t.field("BulletSpawnPoint", &DetectObjectThroughRayCast::BulletSpawnPoint);
  t.field("TaskButton", &DetectObjectThroughRayCast::TaskButton);
  t.field("FillButton", &DetectObjectThroughRayCast::FillButton);
  t.field("MissionCompleteButton", &DetectObjectThroughRayCast::MissionCompleteButton);

  // These names are looked up as strings by invoke and callActive, so renaming one here needs the
  // same change at its callers, such as bindButtons.
  t.op("PickObjectFunction", &DetectObjectThroughRayCast::PickObjectFunction);
  t.op("DropObjectFunction", &DetectObjectThroughRayCast::DropObjectFunction);
  t.op("DrawFunction", &DetectObjectThroughRayCast::DrawFunction);
  t.op("WindowEnterFunction", &DetectObjectThroughRayCast::WindowEnterFunction);
  t.op("WindowOutFunction", &DetectObjectThroughRayCast::WindowOutFunction);
  t.op("HidePanel", &DetectObjectThroughRayCast::HidePanel);
  t.op("Again_True", &DetectObjectThroughRayCast::Again_True);
  t.op("TextTimeDelay", &DetectObjectThroughRayCast::TextTimeDelay);
  t.op("LocksFunction", &DetectObjectThroughRayCast::LocksFunction);
  t.op("DoorOpenFunction", &DetectObjectThroughRayCast::DoorOpenFunction);
  t.op("FinalDoorOpenFunction", &DetectObjectThroughRayCast::FinalDoorOpenFunction);
  t.op("FillFuelFunction", &DetectObjectThroughRayCast::FillFuelFunction);
  t.op("EnterCarFunction", &DetectObjectThroughRayCast::EnterCarFunction);
  t.op("OutCarFunction", &DetectObjectThroughRayCast::OutCarFunction);
  t.op("EnterKeyFunction", &DetectObjectThroughRayCast::EnterKeyFunction);
  t.op("AdOrHintFunction", &DetectObjectThroughRayCast::AdOrHintFunction);
  t.op("MainDoorTaskInfoFunction", &DetectObjectThroughRayCast::MainDoorTaskInfoFunction);
  t.op("CarAreaTaskFunction", &DetectObjectThroughRayCast::CarAreaTaskFunction);
  t.op("HideMissiion", &DetectObjectThroughRayCast::HideMissiion);
  t.op("DoorAdFunction", &DetectObjectThroughRayCast::DoorAdFunction);
  t.op("CarAdFunction", &DetectObjectThroughRayCast::CarAdFunction);
  t.op("FireBulletFunction", &DetectObjectThroughRayCast::FireBulletFunction);
}

namespace {

// The tags that can be picked up, each with the code kept in ValueCheck. A tag that is not listed
// gives kNone, and with it no pick-up button.
constexpr std::array<std::pair<std::string_view, int>, 10> kItemTags = {{
    {"Pickable", DetectObjectThroughRayCast::kPickable},
    {"OldLockKey", DetectObjectThroughRayCast::kOldLockKey},
    {"HandleKey", DetectObjectThroughRayCast::kHandleKey},
    {"Card", DetectObjectThroughRayCast::kCard},
    {"Cutter", DetectObjectThroughRayCast::kCutter},
    {"Battery", DetectObjectThroughRayCast::kBattery},
    {"FuelCan", DetectObjectThroughRayCast::kFuelCan},
    {"CarKey", DetectObjectThroughRayCast::kCarKey},
    {"Pistol", DetectObjectThroughRayCast::kPistol},
    {"Drink", DetectObjectThroughRayCast::kDrink},
}};

// The texts the interaction shows, exactly as the player reads them.
constexpr const char* kStartMessage = "You have entered in a wrong house.\nEscape to survive.";
constexpr const char* kDoorPrompt = "Find best possible way to escape!...";
constexpr const char* kOldLockOpen = "Unlocked...";
constexpr const char* kNeedOldKey = "You Need Old Key...";
constexpr const char* kNeedHandle = "You Need Handle...";
constexpr const char* kCardLockOpen = "UnLocked!...";
constexpr const char* kNeedCard = "You Need Original Card...";
constexpr const char* kPasswordOpen = "Unlocked!...";
constexpr const char* kDropHandObject = "Drop your hand Object...";
constexpr const char* kNeedCutter = "You Need Cutter...";
constexpr const char* kBatteryDone = "Done!...";
constexpr const char* kNeedBattery = "You Need Battery...";
constexpr const char* kFuelDone = "Done...";
constexpr const char* kNeedFuel = "You Need Fuel...";
constexpr const char* kNeedCarKey = "You Need Car Key....";
constexpr const char* kNeedFuelAndBattery = "You Need Fuel and Battery....";
constexpr const char* kEscaped = "Cong.... Finally, You Leave this House!...";

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// Writes only when the text changes: the scan sets hints every frame.
void setText(Text* t, std::string_view s) {
  if (t && t->text != s) t->text.assign(s.data(), s.size());
}

void play(AudioSource* a) {
  if (a) a->play();
}

// Loads the record on first use, so it does not matter which component starts first. Start
// replaces the instance, so a reference must not be kept beyond the call that took it.
SaveData& record() {
  if (!SaveData::Instance) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
  }
  return *SaveData::Instance;
}

// The lock each item code opens (the tag of the object under the ray), or "" for none.
std::string_view lockTagFor(int code) {
  switch (code) {
    // The keypad is the one lock that wants an empty hand.
    case DetectObjectThroughRayCast::kNone: return "InputKeyLock";
    case DetectObjectThroughRayCast::kOldLockKey: return "OldLock";
    case DetectObjectThroughRayCast::kHandleKey: return "Handle";
    case DetectObjectThroughRayCast::kCard: return "CardLock";
    case DetectObjectThroughRayCast::kCutter: return "CutWire";
    case DetectObjectThroughRayCast::kBattery: return "CarEngine";
    case DetectObjectThroughRayCast::kFuelCan: return "Fuel";
    // Plain items, the car key, the pistol and the drink open no lock here; EnterKeyFunction tests
    // the car key itself.
    default: return "";
  }
}

// Calls an operation of the scene's interaction component, the one that is playing now.
void callActive(const char* op) {
  if (DetectObjectThroughRayCast* d = DetectObjectThroughRayCast::instance) d->call(op);
}

// A missing object, or one without a Button, is skipped, so a scene need not have every button.
void bindClick(GameObject* button, std::function<void()> fn) {
  if (!button) return;
  if (auto* b = button->getComponent<Button>()) b->onClick.addListener(std::move(fn));
}

// The joystick and what is drawn on it (its knob), faded out and back in with the car.
void setJoystickShown(Graphic* image, bool shown) {
  if (!image) return;
  // Fading alone would leave an unseen joystick that still catches touches. The objects stay
  // active, and showing them sets alpha to 1 whatever it was before.
  image->raycastTarget = shown;
  for (Graphic* g : image->gameObject()->getComponentsInChildren<Graphic>(true)) g->color.a = shown ? 1.0f : 0.0f;
}

}  // namespace

int DetectObjectThroughRayCast::itemCodeOf(std::string_view tag) {
  for (const auto& [t, code] : kItemTags)
    if (t == tag) return code;
  return kNone;
}

// ---- start ----------------------------------------------------------------------------------

void DetectObjectThroughRayCast::Start() {
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  // The first component to start wins. A later one does not bind the buttons below, so a click
  // does not run its operation twice.
  if (!instance) instance = this;

  SaveData& s = record();
  show(BatteryFixed, s.BatteryPlace);
  // The two lock objects work in opposite ways: CardLock appears once its lock is open, while
  // OldLock is shown only as long as it is locked.
  show(CardLock, s.CardLockUnlock);
  show(OldLock, !s.OldLockUnlock);
  // A run that left the house with all three locks open must still be able to leave.
  ThreeLockCheck();
  // FinalDoorOpenFunction saves the three locks as closed and sets task1 on the way out; a start
  // after that escape marks them open again.
  if (Prefs::getInt(PrefKeys::task1, PrefKeys::taskAbsent) == 1) {
    s.CardLockUnlock = s.OldLockUnlock = s.PasswordLockUnlock = true;
    SaveLoad::SaveProgress();
  }
  setText(TextArea, kStartMessage);
  invoke("HidePanel", 10.0f);
  if (instance == this) bindButtons();
}

void DetectObjectThroughRayCast::OnDestroy() {
  // The scene that owned it is going: nothing may reach it through the static any more.
  if (instance == this) instance = nullptr;
}

void DetectObjectThroughRayCast::bindButtons() {
  // One table for every button whose operation lives here. The listeners go through the
  // static instance, so they never outlive the component they call.
  const std::pair<GameObject*, const char*> table[] = {
      {PickButton, "PickObjectFunction"},   {DropButton, "DropObjectFunction"},
      {DoorOpenButton, "DoorOpenFunction"}, {DrawOpenButton, "DrawFunction"},
      {WindowEnterButton, "WindowEnterFunction"}, {WindowOutButton, "WindowOutFunction"},
      {LockButton, "LocksFunction"},        {FireButton, "FireBulletFunction"},
      {EnterButton, "EnterCarFunction"},    {FinalDoorOpenButton, "FinalDoorOpenFunction"},
      {OutButton, "OutCarFunction"},        {EnterKeyButton, "EnterKeyFunction"},
      {TaskButton, "AdOrHintFunction"},     {FillButton, "FillFuelFunction"},
      {MissionCompleteButton, "HideMissiion"}, {DoorAdButton, "DoorAdFunction"},
      {CarAdButton, "CarAdFunction"},
  };
  for (const auto& entry : table) {
    const char* op = entry.second;   // a named copy: not every compiler captures a structured binding
    // The lambda keeps only a pointer to a string literal, which stays valid after the table is
    // gone.
    bindClick(entry.first, [op] { callActive(op); });
  }
  // The drink is the health component's.
  bindClick(DrinkButton, [] {
    if (auto* h = findObjectOfType<PlayerHealthScript>()) h->PlayerDrinkFunction();
  });
}

void DetectObjectThroughRayCast::HidePanel() { show(Warning_Panel, false); }

// The second half of the restart in scan, which hides her and calls this 0.1 s later.
void DetectObjectThroughRayCast::Again_True() { show(Belzora, true); }

Routine DetectObjectThroughRayCast::TextTimeDelay() {
  // Cleared before the wait, or dispatch would start a new timer in every frame spent looking at
  // the door.
  TextAreaCheck = false;
  co_await WaitForSeconds(3.0f);
  // Clears whatever the text area holds by then, even a message put up during the wait.
  setText(TextArea, "");
}

// ---- the scan ------------------------------------------------------------------------------

void DetectObjectThroughRayCast::Update() { scan(); }

// The restart and the gauge at the end run even when the ray meets nothing. On a miss the rest is
// skipped, so Door, hit and the buttons keep their last state.
void DetectObjectThroughRayCast::scan() {
  RaycastHit h;
  if (cam) {
    Transform* ct = cam->transform();
    ray.origin = ct->position();
    ray.direction = ct->forward();
  }
  if (cam && Physics::raycast(ray.origin, ray.direction, h, Physics::kInfinity, kDefaultRaycastMask)) {
    // Kept for the click that may follow: PickObjectFunction and DoorOpenFunction act on this hit
    // and cast no ray of their own.
    hit = h;
    GameObject* target = h.gameObject;
    const std::string& tag = target->tag;
    // Measured from this component's object to the target's origin, not to the point the ray met,
    // so a wide object can count as far away while its surface is close.
    const float d = distance(transform()->position(), target->transform().position());

    // Despite its name, ObjectInHandCheck is true while the hand is empty: picking up clears it
    // and dropping sets it. Only then may the ray choose an item; otherwise ValueCheck must stay
    // on the one being held.
    if (ObjectInHandCheck) {
      // With an empty hand this is just the object under the ray. It is a held item only while
      // beingCarried is true as well.
      Hand = target;
      hasPlayer = d <= kPickUpReach;
      const int code = itemCodeOf(tag);
      if (code != kNone && hasPlayer) {
        show(PickButton, true);
        show(DropButton, false);
        setText(ObjectName, "");
        // Set while the item is merely looked at; PickObjectFunction relies on it to choose the
        // drink or fire button.
        ValueCheck = code;
        if (code == kCard) findCardAnimator();
      } else {
        show(PickButton, false);
        show(DropButton, false);
        setText(ObjectName, "");
        ValueCheck = kNone;
      }
    } else {
      show(PickButton, false);
      show(DropButton, true);
    }

    Door = target;
    OpenObjectCheck = d <= kOpenDistance;
    // Must follow the lines above, since dispatch reads both OpenObjectCheck and ValueCheck.
    dispatch(tag, d);

    if (tag == "Draw" && OpenObjectCheck) {
      // Remembered for DrawFunction, which runs on the click.
      interactiveObject = target->getComponent<InteractiveObject>();
      show(DrawOpenButton, true);
    } else {
      show(DrawOpenButton, false);
    }
  }

  // Turns her off and, shortly after, on again. The flag is static and cleared here, so one
  // request gives one restart.
  if (EnemyScript::BelzoraRestart) {
    show(Belzora, false);
    invoke("Again_True", 0.1f);
    EnemyScript::BelzoraRestart = false;
  }

  if (BelzoraActiveImage) {
    show(RefillImageParent, true);
    // Fills in 15 s, the same time Weapon_System keeps her out of play, so the gauge is full at
    // about the moment she returns.
    if (RefillImage) RefillImage->setFillAmount(RefillImage->fillAmount() + Time::deltaTime() / 15.0f);
  } else {
    if (RefillImage) RefillImage->setFillAmount(0.0f);
    show(RefillImageParent, false);
  }
}

// Runs one branch for the tag under the ray. A button that the branch does not mention keeps its
// state from earlier frames.
void DetectObjectThroughRayCast::dispatch(const std::string& tag, float d) {
  const bool open = OpenObjectCheck;
  const int code = ValueCheck;
  SaveData& s = record();
  if (tag == "OldLock" && open) {
    // Three outcomes: an open lock says so, the fitting item brings up the lock button, and
    // anything else hides it and names what is needed. Holding the card here, for example, shows
    // "You Need Old Key...".
    if (s.OldLockUnlock) setText(WhatINeed, kOldLockOpen);
    else if (code == kOldLockKey) show(LockButton, true);
    else { show(LockButton, false); setText(WhatINeed, kNeedOldKey); }
  } else if (tag == "Handle" && open) {
    // Unlike the locks around it, this state is a field of the component and not part of the saved
    // record.
    if (HandleAttach) setText(WhatINeed, "");
    else if (code == kHandleKey) show(LockButton, true);
    else { show(LockButton, false); setText(WhatINeed, kNeedHandle); }
  } else if (tag == "CardLock" && open) {
    if (s.CardLockUnlock) setText(WhatINeed, kCardLockOpen);
    else if (code == kCard) show(LockButton, true);
    else { show(LockButton, false); setText(WhatINeed, kNeedCard); }
  } else if (tag == "InputKeyLock" && open) {
    // Here kNone is the right code: any item in the hand gets the request to drop it.
    if (s.PasswordLockUnlock) setText(WhatINeed, kPasswordOpen);
    else if (code == kNone) show(LockButton, true);
    else { show(LockButton, false); setText(WhatINeed, kDropHandObject); }
  } else if (tag == "CutWire" && open) {
    if (code == kCutter) show(LockButton, true);
    else setText(WhatINeed, kNeedCutter);
  } else if (tag == "CarEngine" && open) {
    if (s.BatteryPlace) setText(WhatINeed, kBatteryDone);
    else if (code == kBattery) show(LockButton, true);
    else setText(WhatINeed, kNeedBattery);
  } else if (tag == "Fuel" && open) {
    if (s.FuelEnter) setText(WhatINeed, kFuelDone);
    else if (code == kFuelCan) show(LockButton, true);
    else setText(WhatINeed, kNeedFuel);
  } else if (tag == "Door" && open) {
    if (TextAreaCheck) {
      setText(TextArea, kDoorPrompt);
      startCoroutine(TextTimeDelay());
    }
    show(EnterButton, false);
    show(DoorOpenButton, true);
    show(WindowEnterButton, false);
    setText(WhatINeed, "");
  } else if (tag == "Window" && open) {
    // "Window" and "Window1" each show one window button and hide the other, so the two do not
    // appear together.
    show(EnterButton, false);
    show(DoorOpenButton, false);
    show(WindowEnterButton, true);
    show(WindowOutButton, false);
    setText(WhatINeed, "");
  } else if (tag == "Window1" && open) {
    show(EnterButton, false);
    show(DoorOpenButton, false);
    show(WindowEnterButton, false);
    show(WindowOutButton, true);
    setText(WhatINeed, "");
  } else if (tag == "Door S" && open) {
    // This door needs no button: looking at it from within range is enough to set the flag.
    if (NewDoorS) NewDoorS->setBool("NewDoor", true);
  } else if (tag == "DoorSS" && open) {
    if (NewDoorSS) NewDoorSS->setBool("NewDoorSS", true);
  } else if (tag == "CarFront" && d <= kPickUpReach) {
    show(DoorOpenButton, true);
    show(EnterButton, false);
  } else if (tag == "EnterCar" && open) {
    show(EnterButton, true);
    show(DoorOpenButton, false);
  } else if (tag == "Enemy") {
    // Distance does not matter for aiming. TargetedEnemy is kept when the ray moves on, so bullets
    // in flight still have something to follow; the last branch clears only RayCastHitEnemyCheck.
    RayCastHitEnemyCheck = true;
    TargetedEnemy = Belzora;
  } else if (tag == "Enemy1") {
    RayCastHitEnemyCheck = true;
    TargetedEnemy = Hulvek;
  } else if (tag == "MainDoor") {
    // The task becomes known once; the record is written only when that changes it.
    if (!s.DoorTaskCheck) {
      s.DoorTaskCheck = true;
      SaveLoad::SaveProgress();
    }
  } else {
    // Also reached by the tags above when their distance test fails, so stepping back from a lock
    // takes its button and hint away.
    RayCastHitEnemyCheck = false;
    show(EnterButton, false);
    show(DoorOpenButton, false);
    show(WindowEnterButton, false);
    show(WindowOutButton, false);
    show(LockButton, false);
    setText(WhatINeed, "");
  }
}

void DetectObjectThroughRayCast::findCardAnimator() {
  // The card's animator is looked up by its component; once found it stays until its object goes.
  if (CardAnimator && !CardAnimator->gameObject()->isDestroyed()) return;
  if (auto* card = findObjectOfType<OrignalCardScript>()) CardAnimator = card->gameObject()->getComponent<Animator>();
}

// ---- the hand --------------------------------------------------------------------------------

void DetectObjectThroughRayCast::PickObjectFunction() {
  findCardAnimator();
  play(PickUpSound);
  GameObject* item = hit.collider ? hit.collider->gameObject() : hit.gameObject;
  // The item can be gone by the time of the click, because the hit dates from an earlier scan.
  if (!item || item->isDestroyed()) return;
  Hand = item;
  auto* body = item->getComponent<Rigidbody>();
  // Collisions go off before the jump to the hand, so the item does not push anything there.
  // Kinematic, set below, keeps gravity from pulling it away; DropObjectFunction reverses both.
  if (body) body->detectCollisions = false;
  if (PickObjectLocation) {
    Transform& anchor = PickObjectLocation->transform();
    item->transform().setPositionAndRotation(anchor.position(), anchor.rotation());
    // The pose is set in world space first and kept when the parent changes, so the item then
    // follows the anchor.
    item->transform().setParent(&anchor, true);
  }
  if (body) body->isKinematic = true;
  // From here until the hand is emptied, scan leaves Hand and ValueCheck alone.
  ObjectInHandCheck = false;
  beingCarried = true;
  setText(ObjectName, item->name);
  if (ValueCheck == kDrink) show(DrinkButton, true);
  if (ValueCheck == kPistol) show(FireButton, true);
}

void DetectObjectThroughRayCast::DropObjectFunction() {
  play(PickUpSound);
  ValueCheck = kNone;
  // Without beingCarried, Hand may be any object the ray last met, and that must not be unparented
  // or moved.
  if (Hand && beingCarried) {
    if (auto* body = Hand->getComponent<Rigidbody>()) {
      body->detectCollisions = true;
      body->isKinematic = false;
    }
    Hand->transform().setParent(nullptr, true);
    // Without a drop position the item falls from where the hand held it.
    if (ObjectDropPosition) Hand->transform().setPosition(ObjectDropPosition->transform().position());
  }
  beingCarried = false;
  ObjectInHandCheck = true;
  setText(ObjectName, "");
  show(FireButton, false);
  show(DrinkButton, false);
}

// For items that are used up: the object is hidden and let go, but its body stays kinematic and
// without collisions. The fire and drink buttons are not touched, since only the battery and the
// fuel can come through here.
void DetectObjectThroughRayCast::emptyHand() {
  ValueCheck = kNone;
  if (Hand) {
    Hand->setActive(false);
    Hand->transform().setParent(nullptr, true);
  }
  ObjectInHandCheck = true;
  beingCarried = false;
  setText(ObjectName, "");
}

void DetectObjectThroughRayCast::DrawFunction() {
  if (interactiveObject) interactiveObject->PerformAction();
}

namespace {
void putPlayerAt(GameObject* player, Transform* point) {
  if (!player || !point) return;
  player->transform().setPositionAndRotation(point->position(), point->rotation());
  // The body drops its fall speed and takes the new place at once.
  if (auto* body = player->getComponent<CharacterController>()) body->teleport(point->position());
}
}  // namespace

// The point names are crossed with the actions: going in uses WindowOutPoint, going out uses
// WindowEnterPoint.
void DetectObjectThroughRayCast::WindowEnterFunction() { putPlayerAt(Player, WindowOutPoint); }

void DetectObjectThroughRayCast::WindowOutFunction() { putPlayerAt(Player, WindowEnterPoint); }

// ---- locks and doors ---------------------------------------------------------------------------

void DetectObjectThroughRayCast::LocksFunction() {
  // The button can be left on screen by an earlier lock (the scan keeps it over the fan wire,
  // the engine and the fuel inlet), so the item must fit the lock under the ray as well.
  const int code = ValueCheck;
  // With the card in hand this is "CardLock", so a click while the ray rests on "Handle" does
  // nothing. An empty hand gives "InputKeyLock".
  const std::string_view lock = lockTagFor(code);
  if (lock.empty() || !Door || Door->tag != lock) return;
  SaveData& s = record();
  switch (code) {
    case kNone:
      // Only opens the entry panel; PasswordLockUnlock is not set at this point.
      show(InputFieldPanel, true);
      break;
    case kOldLockKey:
      play(UnlockSound);
      // The copy takes the lock's position before the lock is hidden. The key stays in the hand,
      // as nothing here resets ValueCheck.
      if (OldLockSpawn) instantiate(*OldLockSpawn, Door->transform().position(), Quat(1, 0, 0, 0));
      Door->setActive(false);
      show(LockButton, false);
      s.OldLockUnlock = true;
      SaveLoad::SaveProgress();
      ThreeLockCheck();
      break;
    case kHandleKey:
      show(BucketObject, true);
      show(LockButton, false);
      show(FixedHandle, true);
      // Mounted: the socket says so from now on instead of asking for a handle again.
      HandleAttach = true;
      // Hidden first, then dropped: the drop frees the hand and its flags but does not show the
      // object again, so only the fixed handle is seen.
      show(Hand, false);
      DropObjectFunction();
      break;
    case kCard:
      if (CardAnimator) CardAnimator->setBool("CardMove", true);
      show(CardLock, true);
      show(LockButton, false);
      s.CardLockUnlock = true;
      SaveLoad::SaveProgress();
      ThreeLockCheck();
      break;
    case kCutter:
      // The whole wire gives way to the cut one and the fan stops. None of this goes into the
      // saved record.
      show(CompleteWire, false);
      show(CutWire, true);
      if (WingsCollider) WingsCollider->setEnabled(false);
      if (auto* fan = findObjectOfType<ObjectRotator>()) fan->RotarSpeed = 0.0f;
      break;
    case kBattery:
      play(BatteryandFuelSound);
      show(BatteryFixed, true);
      // Uses up the carried battery; the fixed one shown above stands in its place.
      emptyHand();
      // Nothing more to do at the engine: an empty hand must not find a lock button here.
      show(LockButton, false);
      // Start reads this flag to show the fixed battery again in a later run.
      s.BatteryPlace = true;
      SaveLoad::SaveProgress();
      break;
    case kFuelCan:
      // The can is not used up yet: FillFuelFunction does that when the panel's button is pressed.
      show(FuelFillPanel, true);
      break;
    default:
      break;
  }
}

void DetectObjectThroughRayCast::ThreeLockCheck() {
  const SaveData& s = record();
  // Only shows the button and never hides it, so it can be called after each lock in whatever
  // order they are opened.
  if (s.CardLockUnlock && s.OldLockUnlock && s.PasswordLockUnlock) show(FinalDoorOpenButton, true);
}

void DetectObjectThroughRayCast::DoorOpenFunction() {
  GameObject* front = hit.collider ? hit.collider->gameObject() : hit.gameObject;
  if (front && front->compareTag("CarFront")) {
    if (CarAnimator) {
      // CarFrontCheck holds the next move. When it is true, FrontOpen becomes true and FrontClose
      // false; it is then flipped, so the next click writes the reverse.
      CarAnimator->setBool("FrontOpen", CarFrontCheck);
      CarAnimator->setBool("FrontClose", !CarFrontCheck);
    }
    CarFrontCheck = !CarFrontCheck;
    return;
  }
  auto* pending = Door ? Door->getComponent<DoorRotationLite>() : nullptr;
  // While RotationPending is set the click is ignored, so the two coroutines below are not started
  // a second time on the same door.
  if (!pending || pending->RotationPending) return;
  auto* door = front ? front->getComponent<DoorRotationLite>() : nullptr;
  if (!door) return;
  startCoroutine(door->Move());
  startCoroutine(door->DoorOpenCloseFunction());
}

void DetectObjectThroughRayCast::FinalDoorOpenFunction() {
  if (escaping_) return;   // the level is already being left
  escaping_ = true;
  SaveData& s = record();
  // The record is saved with the locks closed; task1, set below, is what lets Start open them
  // again.
  s.CardLockUnlock = s.OldLockUnlock = s.PasswordLockUnlock = false;
  s.CarEndTrue = false;
  s.ModeSelected = false;
  SaveLoad::SaveProgress();
  show(Belzora, false);
  show(Hulvek, false);
  setText(WhatINeed, kEscaped);
  show(EndFadePanel, true);
  Prefs::setInt(PrefKeys::task1, 1);
  startCoroutine(FinalDoorTimeDelay());
}

Routine DetectObjectThroughRayCast::FinalDoorTimeDelay() {
  // Done before the wait and the scene change, while the health component can still be found.
  if (auto* h = findObjectOfType<PlayerHealthScript>()) h->LeaderBoardDaySave();
  co_await WaitForSeconds(1.0f);
  SceneManager::loadSceneAsync("modeling_house");
}

// ---- the car ---------------------------------------------------------------------------------

void DetectObjectThroughRayCast::FillFuelFunction() {
  // Only the can in the hand is poured; without it the button would hide whatever the ray rests on.
  if (ValueCheck != kFuelCan || !beingCarried) return;
  play(BatteryandFuelSound);
  // Also resets ValueCheck, so a second click on the fill button stops at the test above.
  emptyHand();
  record().FuelEnter = true;
  SaveLoad::SaveProgress();
  show(FuelFillPanel, false);
}

// OutCarFunction undoes these steps except for EnterButton, which scan shows again once the ray
// meets the car's entrance.
void DetectObjectThroughRayCast::EnterCarFunction() {
  show(InnerCamera, true);
  show(EnterKeyButton, true);
  show(EnterButton, false);
  show(OutButton, true);
  setJoystickShown(JoystickImage, false);
  // Keys and sticks walk without the joystick: seated, the body does not walk at all.
  if (Player)
    if (auto* body = Player->getComponent<CharacterController>()) body->readInput = false;
}

void DetectObjectThroughRayCast::OutCarFunction() {
  show(InnerCamera, false);
  show(OutButton, false);
  show(EnterKeyButton, false);
  setJoystickShown(JoystickImage, true);
  if (Player)
    if (auto* body = Player->getComponent<CharacterController>()) body->readInput = true;
}

void DetectObjectThroughRayCast::EnterKeyFunction() {
  // ValueCheck keeps the held item's code while seated, so a key picked up before getting in
  // counts.
  if (ValueCheck != kCarKey) {
    setText(WhatINeed, kNeedCarKey);
    return;
  }
  SaveData& s = record();
  // Both parts are needed: with the battery placed but no fuel, the hint still names the two of
  // them.
  if (s.BatteryPlace && s.FuelEnter) {
    show(Belzora, false);
    show(Hulvek, false);
    setText(WhatINeed, kEscaped);
    if (auto* car = findObjectOfType<CarMovingScript>()) car->z = 0.035f;
    // Set for an escape by car, whereas FinalDoorOpenFunction saves it as false.
    s.ModeSelected = true;
    Prefs::setInt(PrefKeys::task2, 1);
    SaveLoad::SaveProgress();
  } else {
    setText(WhatINeed, kNeedFuelAndBattery);
  }
}

// ---- the task panel and the props -----------------------------------------------------------

void DetectObjectThroughRayCast::AdOrHintFunction() {
  show(TaskPanel, true);
  const SaveData& s = record();
  // With neither task known there is nothing to list: the panel stays up, a video is requested
  // without a callback, and the toggle below does not change.
  if (!s.DoorTaskCheck && !s.CarTaskCheck) {
    if (Vantrel::AdManager::instance) Vantrel::AdManager::instance->ShowRewardBasedVideo(nullptr);
    return;
  }
  // HintButtonCheck says what this press does: true opens the panel and sets it to false, false
  // closes the panel and sets it back to true.
  if (!HintButtonCheck) {
    show(TaskPanel, false);
    HintButtonCheck = true;
    return;
  }
  // A known task shows its list and hides its video button; an unknown one does the opposite. The
  // ticks are read from the record at each opening, so they match the current progress.
  if (s.DoorTaskCheck) {
    show(TaskPanel, true);
    show(DoorTaskPanel, true);
    show(DoorAdButton, false);
    show(DoorCardTickImage, s.CardLockUnlock);
    show(DoorPasswordTickImage, s.PasswordLockUnlock);
    show(DoorKeyTickImage, s.OldLockUnlock);
  } else {
    show(DoorTaskPanel, false);
    show(DoorAdButton, true);
  }
  if (s.CarTaskCheck) {
    show(CarTaskPanel, true);
    show(CarAdButton, false);
    show(CarBatteryTickImage, s.BatteryPlace);
    show(CarFuelTickImage, s.FuelEnter);
  } else {
    show(CarTaskPanel, false);
    show(CarAdButton, true);
  }
  HintButtonCheck = false;
}

// Called by name when the door's video is finished. It shows the panel but leaves DoorTaskCheck as
// it was.
void DetectObjectThroughRayCast::MainDoorTaskInfoFunction() { show(DoorTaskPanel, true); }

void DetectObjectThroughRayCast::CarAreaTaskFunction() { show(CarTaskPanel, true); }

void DetectObjectThroughRayCast::DoorAdFunction() {
  // A finished video tells the door's task; the callback finds the component of that moment.
  if (Vantrel::AdManager::instance)
    Vantrel::AdManager::instance->ShowRewardBasedVideo([] { callActive("MainDoorTaskInfoFunction"); });
}

void DetectObjectThroughRayCast::CarAdFunction() {
  // As with the door, the callback captures nothing, so it holds no pointer to a component that
  // may be gone when the video ends.
  if (Vantrel::AdManager::instance)
    Vantrel::AdManager::instance->ShowRewardBasedVideo([] { callActive("CarAreaTaskFunction"); });
}

// Unlike FinalDoorOpenFunction, this stays in the scene: the locks are saved as open, both enemies
// are hidden and the fade is removed.
void DetectObjectThroughRayCast::HideMissiion() {
  show(missionCompletePanel, false);
  SaveData& s = record();
  s.CardLockUnlock = s.OldLockUnlock = s.PasswordLockUnlock = true;
  s.CarEndTrue = false;
  s.ModeSelected = true;
  SaveLoad::SaveProgress();
  show(Belzora, false);
  show(Hulvek, false);
  show(EndFadePanel, false);
}

// Handles props that react to walking into a volume, apart from the ray. Taps and the toy horse
// have separate start and stop volumes, so they keep running between the two.
void DetectObjectThroughRayCast::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* o = other->gameObject();
  const std::string& tag = o->tag;
  if (tag == "Tap1") {
    if (FirstParticle) FirstParticle->play();
    if (SecondParticle) SecondParticle->play();
    play(TapSound);
  } else if (tag == "Tap2") {
    if (ThirdParticle) ThirdParticle->play();
    if (ForthParticle) ForthParticle->play();
    play(TapSound);
  } else if (tag == "TapStop") {
    // One stop volume serves both taps, which also share a single sound.
    for (ParticleSystem* p : {FirstParticle, SecondParticle, ThirdParticle, ForthParticle})
      if (p) p->stop();
    if (TapSound) TapSound->stop();
  } else if (tag == "ToyHorse") {
    if (ToyHorseAnimator) ToyHorseAnimator->setBool("Play", true);
    play(ToyHorseSound);
  } else if (tag == "ToyHorseStop") {
    if (ToyHorseAnimator) ToyHorseAnimator->setBool("Play", false);
    if (ToyHorseSound) ToyHorseSound->stop();
  } else if (tag == "Bell") {
    play(BellSound);
    // The bell works like a noisy loose object: it raises the enemies' noise flag and names itself
    // as the source.
    EnemyScript::ObjectHitonGroundCheck = true;
    if (auto* h = findObjectOfType<PlayerHealthScript>()) h->NoiseSource = o;
  } else if (tag == "FindCar") {
    SaveData& s = record();
    if (!s.CarTaskCheck) {
      s.CarTaskCheck = true;
      SaveLoad::SaveProgress();
    }
  }
}

// ---- the pistol --------------------------------------------------------------------------------

void DetectObjectThroughRayCast::FireBulletFunction() {
  if (Bullets <= 0) {
    play(PistoEmptySound);
    return;
  }
  play(FireSound);
  show(MuzzleFlash, true);
  // A shot with no enemy under the ray still sounds, flashes and costs a bullet, but makes no
  // object: that needs a target to fly to.
  if (RayCastHitEnemyCheck && Bullet && BulletSpawnPoint) {
    Transform& muzzle = BulletSpawnPoint->transform();
    instantiate(*Bullet, muzzle.position(), muzzle.rotation());
  }
  --Bullets;
  // Each shot starts its own timer. With shots at 0 s and 0.06 s, the first timer hides the flash
  // at 0.1 s, only 0.04 s after the second shot.
  startCoroutine(MuzzleFlashTimeDelay());
}

Routine DetectObjectThroughRayCast::MuzzleFlashTimeDelay() {
  co_await WaitForSeconds(0.1f);
  show(MuzzleFlash, false);
}
