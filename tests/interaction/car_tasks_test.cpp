/*
 * Runs the car side of the interaction component, from battery and fuel to the key, the ads and
 * the task panel, and checks what the player would see and what is stored. Tests let a frame pass
 * so the component starts and its ray finds a target, then call the component's functions
 * directly. Progress that must last is checked after reload(), so a flag that was only set in
 * memory does not count. The ad tests add a simulated ad network on top of the same scene.
 */
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/app/app.h"
#include "enemies/EnemyScript.h"
#include "interaction/PlayerHealthScript.h"
#include "interaction_fixture.h"
#include "platform/anim/particle_system.h"
#include "platform/app/prefs.h"
#include "platform/physics/character_controller.h"
#include "state/PrefKeys.h"
#include "world/CarMovingScript.h"

using namespace bz;

namespace {

class CarTasksTest : public InteractionTest {
 protected:
  // Goes through the real ray and pick function. The first frame starts the component, the second
  // lets the ray find the new box, and the last lets the ray settle again with the item in the
  // hand. The tag doubles as the object's name.
  GameObject* carry(const char* tag) {
    frames(1);
    GameObject* it = item(tag, 1.0f, tag);
    frames(1);
    d->PickObjectFunction();
    frames(1);
    return it;
  }
  // A carried item has its collision switched off, so it does not block the ray and the new box
  // becomes the target within one frame.
  void look(const char* tag) {
    place(tag, 1.0f, tag);
    frames(1);
  }
};

TEST_F(CarTasksTest, BatteryGoesIntoTheEngineBayForGood) {
  GameObject* battery = carry("Battery");
  look("CarEngine");
  // LocksFunction works on what the ray has found, so the test stops here if the engine was not
  // recognised.
  ASSERT_TRUE(shown(d->LockButton));
  d->LocksFunction();
  EXPECT_TRUE(shown(d->BatteryFixed));
  EXPECT_FALSE(battery->activeSelf());
  EXPECT_EQ(battery->transform().parent(), nullptr);
  // This flag reads backwards: true means the hand is empty and can take something, false means an
  // item is held.
  EXPECT_TRUE(d->ObjectInHandCheck);
  EXPECT_FALSE(d->beingCarried);
  EXPECT_EQ(d->ValueCheck, 0);
  EXPECT_EQ(d->ObjectName->text, "");
  EXPECT_FALSE(shown(d->LockButton));
  EXPECT_TRUE(d->BatteryandFuelSound->isPlaying());
  reload();
  EXPECT_TRUE(SaveData::Instance->BatteryPlace);
  frames(1);
  // The engine box is still ahead, so one more frame of looking at it gives the finished message
  // instead of a hint about what is needed.
  EXPECT_EQ(d->WhatINeed->text, "Done!...");
}

TEST_F(CarTasksTest, FuelPanelThenTheFillButtonPoursTheCan) {
  GameObject* can = carry("FuelCan");
  look("Fuel");
  d->LocksFunction();
  EXPECT_TRUE(shown(d->FuelFillPanel));
  // Fuel takes two steps. LocksFunction only opens the panel, and the can is used up by this
  // second call.
  d->FillFuelFunction();
  EXPECT_FALSE(shown(d->FuelFillPanel));
  EXPECT_FALSE(can->activeSelf());
  EXPECT_TRUE(d->ObjectInHandCheck);
  EXPECT_EQ(d->ValueCheck, 0);
  reload();
  EXPECT_TRUE(SaveData::Instance->FuelEnter);
  frames(1);
  EXPECT_EQ(d->WhatINeed->text, "Done...");
}

TEST_F(CarTasksTest, FillButtonWithoutTheCanPoursNothing) {
  frames(1);
  GameObject* other = place("Untagged", 1.0f, "Wall");
  frames(1);
  // The panel is opened by hand, skipping LocksFunction, so the fill function's own check for the
  // can is what keeps the record unchanged.
  d->FuelFillPanel->setActive(true);
  d->FillFuelFunction();
  EXPECT_TRUE(other->activeSelf());
  EXPECT_FALSE(SaveData::Instance->FuelEnter);
}

TEST_F(CarTasksTest, GettingInHidesTheJoystickAndGettingOutBringsItBack) {
  auto* body = player->addComponent<CharacterController>();
  GameObject* stick = make("Joystick");
  auto* image = stick->addComponent<RawImage>();
  // Only the parent image is handed to the component, so the knob can fade just by the change
  // reaching the joystick's children.
  auto* knob = make("Knob", true, stick)->addComponent<RawImage>();
  d->JoystickImage = image;
  frames(1);
  d->EnterCarFunction();
  EXPECT_TRUE(shown(d->InnerCamera));
  EXPECT_TRUE(shown(d->EnterKeyButton));
  EXPECT_TRUE(shown(d->OutButton));
  EXPECT_FALSE(shown(d->EnterButton));
  // A fully transparent image can still catch touches, so raycastTarget has to go off together
  // with the alpha.
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(knob->color.a, 0.0f);
  EXPECT_FALSE(body->readInput);
  d->OutCarFunction();
  EXPECT_FALSE(shown(d->InnerCamera));
  EXPECT_FALSE(shown(d->EnterKeyButton));
  EXPECT_FALSE(shown(d->OutButton));
  EXPECT_TRUE(image->raycastTarget);
  EXPECT_EQ(image->color.a, 1.0f);
  EXPECT_EQ(knob->color.a, 1.0f);
  EXPECT_TRUE(body->readInput);
}

TEST_F(CarTasksTest, KeyStartsTheCarOnlyWhenItIsReadyAndInTheHand) {
  struct Row { const char* what; const char* held; bool battery, fuel; const char* hint; bool starts; };
  // The battery and fuel flags come from the stored record and not from actions in the scene, so
  // the last row also shows that parts fitted in an earlier run still count.
  const Row rows[] = {
      {"empty hand, car ready", nullptr, true, true, "You Need Car Key....", false},
      {"another item, car ready", "Pistol", true, true, "You Need Car Key....", false},
      {"key, battery only", "CarKey", true, false, "You Need Fuel and Battery....", false},
      {"key, fuel only", "CarKey", false, true, "You Need Fuel and Battery....", false},
      {"key, ready from an earlier level", "CarKey", true, true, "Cong.... Finally, You Leave this House!...", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // SetUp has already built a scene and each row builds another, so the old one is cleared
    // first; otherwise several players would share the world. Prefs are wiped too, or task2 from
    // one row could leak into the next.
    World::get().clearAll();
    build();
    Prefs::deleteAll();
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->BatteryPlace = r.battery;
    SaveData::Instance->FuelEnter = r.fuel;
    SaveData::Instance->ModeSelected = false;
    // Stored before the first frame, so a load at start finds this row's flags.
    SaveLoad::SaveProgress();
    auto* car = make("Car")->addComponent<CarMovingScript>();
    // carry() runs the starting frame itself; with an empty hand that frame has to be run here.
    if (r.held) carry(r.held);
    else frames(1);
    d->EnterKeyFunction();
    EXPECT_EQ(d->WhatINeed->text, r.hint);
    EXPECT_EQ(car->z, r.starts ? 0.035f : 0.0f);
    // Both enemies leave the scene when the car starts and stay when it does not.
    EXPECT_EQ(shown(d->Belzora), !r.starts);
    EXPECT_EQ(shown(d->Hulvek), !r.starts);
    EXPECT_EQ(Prefs::getInt(PrefKeys::task2), r.starts ? 1 : 0);
    reload();
    EXPECT_EQ(SaveData::Instance->ModeSelected, r.starts);
  }
}

// The simulated network with one rewarded unit that loads at once and is watched through.
class CarTasksAdTest : public CarTasksTest {
 protected:
  // The base class builds the scene first. Settings and network state are then cleared and filled
  // before the manager becomes active, because it starts with whatever is there.
  void SetUp() override {
    CarTasksTest::SetUp();
    Settings::clear();
    ads::resetMobileAds();
    App::setReachabilityOverride(2);
    Settings::set("ads.init_latency", "0.1");
    Settings::set("ads.default.latency", "0.1");
    Settings::set("ads.default.duration", "1");
    Settings::set("ads.rewarded-1.viewer", "watch");
    // Created inactive so that the unit list and showRewarded are in place before activation lets
    // the component start.
    GameObject* adObject = make("AdManager", false);
    manager = adObject->addComponent<Vantrel::AdManager>();
    manager->Android_arrayOfRewardedVideoID = {"rewarded-1"};
    manager->showRewarded = true;
    adObject->setActive(true);
    // Leaves time for the 0.1 start-up latency and the 0.1 load latency to pass, so a video is
    // ready when the test begins.
    frames(60);
  }
  // The world goes first, so the manager is gone before the network state it uses is reset.
  void TearDown() override {
    World::get().clearAll();
    ads::resetMobileAds();
    Settings::clear();
    App::setReachabilityOverride(-1);
    CarTasksTest::TearDown();
  }
  Vantrel::AdManager* manager = nullptr;
};

TEST_F(CarTasksAdTest, AnAdvertisementButtonRevealsItsTaskOnceTheVideoIsWatched) {
  ASSERT_TRUE(manager->isRewardedVideoAvailable());
  d->DoorAdFunction();
  EXPECT_EQ(ads::AdNetwork::get().historyOf("show", "rewarded-1").size(), 1u);
  // Showing the video is not enough: the panel stays hidden until the viewer has watched it
  // through, which the 180 frames below allow for.
  EXPECT_FALSE(shown(d->DoorTaskPanel));
  frames(180);
  EXPECT_TRUE(shown(d->DoorTaskPanel));
  EXPECT_FALSE(shown(d->CarTaskPanel));
}

TEST_F(CarTasksAdTest, TaskButtonWithNoTaskKnownPlaysARewardedVideo) {
  ASSERT_TRUE(manager->isRewardedVideoAvailable());
  d->AdOrHintFunction();
  EXPECT_EQ(ads::AdNetwork::get().historyOf("show", "rewarded-1").size(), 1u);
  // The panel opens within the same call, without waiting for the video, but with no task known
  // both of its sections stay hidden.
  EXPECT_TRUE(shown(d->TaskPanel));
  EXPECT_FALSE(shown(d->DoorTaskPanel));
  EXPECT_FALSE(shown(d->CarTaskPanel));
  EXPECT_TRUE(d->HintButtonCheck);
}

TEST_F(CarTasksTest, TaskPanelShowsKnownTasksWithFreshTicksAndAlternates) {
  frames(1);
  // Flags are changed in the live record without saving, so the panel has to read that record each
  // time it opens.
  SaveData& s = *SaveData::Instance;
  s.CarTaskCheck = true;
  s.BatteryPlace = true;
  d->AdOrHintFunction();
  EXPECT_TRUE(shown(d->TaskPanel));
  EXPECT_TRUE(shown(d->CarTaskPanel));
  // Section and ad button are alternates: a known task shows its section, an unknown one shows the
  // button that offers it.
  EXPECT_FALSE(shown(d->CarAdButton));
  EXPECT_TRUE(shown(d->CarBatteryTickImage));
  EXPECT_FALSE(shown(d->CarFuelTickImage));
  EXPECT_FALSE(shown(d->DoorTaskPanel));
  EXPECT_TRUE(shown(d->DoorAdButton));
  d->AdOrHintFunction();   // closes
  EXPECT_FALSE(shown(d->TaskPanel));
  s.DoorTaskCheck = true;
  s.OldLockUnlock = true;
  s.FuelEnter = true;
  d->AdOrHintFunction();   // opens again with what changed meanwhile
  EXPECT_TRUE(shown(d->DoorTaskPanel));
  EXPECT_FALSE(shown(d->DoorAdButton));
  EXPECT_TRUE(shown(d->DoorKeyTickImage));
  EXPECT_FALSE(shown(d->DoorCardTickImage));
  EXPECT_FALSE(shown(d->DoorPasswordTickImage));
  EXPECT_TRUE(shown(d->CarFuelTickImage));
}

TEST_F(CarTasksTest, PropsReactToThePlayerWalkingIntoTheirVolumes) {
  auto* body = player->addComponent<CharacterController>();
  body->readInput = false;
  GameObject* health = make("Health");
  auto* h = health->addComponent<PlayerHealthScript>();
  for (auto [field, name] : {std::pair{&d->FirstParticle, "Jet1"}, std::pair{&d->SecondParticle, "Jet2"},
                             std::pair{&d->ThirdParticle, "Jet3"}, std::pair{&d->ForthParticle, "Jet4"}}) {
    GameObject* o = make(name, false);
    auto* p = o->addComponent<ParticleSystem>();
    // Set while the object is inactive; a jet that played on activation would make the checks
    // below pass without the tap.
    p->playOnAwake = false;
    o->setActive(true);
    *field = p;
  }
  GameObject* horse = make("Horse");
  d->ToyHorseAnimator = horse->addComponent<Animator>();
  auto volume = [&](const char* tag, float x) {
    GameObject* v = make(tag);
    v->tag = tag;
    // Volumes are 1 wide and 3 apart, so the player touches one at a time: the one at 3 spans 2.5
    // to 3.5, the next starts at 5.5.
    v->transform().setPosition(Vec3(x, 1, 0));
    auto* c = v->addComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = Vec3(1, 2, 1);
    return v;
  };
  volume("Tap1", 3);
  volume("TapStop", 6);
  volume("ToyHorse", 9);
  volume("ToyHorseStop", 12);
  GameObject* bell = volume("Bell", 15);
  volume("FindCar", 18);
  // A static flag outlives the scene, so it is cleared before the bell test and again at the end.
  EnemyScript::ObjectHitonGroundCheck = false;
  frames(2);
  auto walkTo = [&](float x) {
    // Teleporting skips the volumes in between; the frames afterwards give the trigger time to
    // notice the player.
    body->teleport(Vec3(x, 0, 0));
    frames(3);
  };
  walkTo(3);
  EXPECT_TRUE(d->FirstParticle->isPlaying());
  EXPECT_TRUE(d->SecondParticle->isPlaying());
  EXPECT_FALSE(d->ThirdParticle->isPlaying());
  EXPECT_TRUE(d->TapSound->isPlaying());
  walkTo(6);
  // A stopped system may still hold living particles, so emission is checked here and not
  // playback.
  EXPECT_FALSE(d->FirstParticle->isEmitting());
  EXPECT_FALSE(d->TapSound->isPlaying());
  walkTo(9);
  EXPECT_TRUE(d->ToyHorseAnimator->getBool("Play"));
  EXPECT_TRUE(d->ToyHorseSound->isPlaying());
  walkTo(12);
  EXPECT_FALSE(d->ToyHorseAnimator->getBool("Play"));
  EXPECT_FALSE(d->ToyHorseSound->isPlaying());
  walkTo(15);
  EXPECT_TRUE(d->BellSound->isPlaying());
  EXPECT_TRUE(EnemyScript::ObjectHitonGroundCheck);
  // The bell names itself as the source of the noise, not the player who touched it.
  EXPECT_EQ(h->NoiseSource, bell);
  walkTo(18);
  reload();
  EXPECT_TRUE(SaveData::Instance->CarTaskCheck);
  EnemyScript::ObjectHitonGroundCheck = false;
}

TEST_F(CarTasksTest, MissionCompleteOpensTheDoorLocksForTheNextRun) {
  frames(1);
  d->missionCompletePanel->setActive(true);
  d->EndFadePanel->setActive(true);
  d->HideMissiion();
  EXPECT_FALSE(shown(d->missionCompletePanel));
  EXPECT_FALSE(shown(d->EndFadePanel));
  EXPECT_FALSE(shown(d->Belzora));
  EXPECT_FALSE(shown(d->Hulvek));
  // The three lock flags must come back from storage, since the next run starts from the saved
  // record.
  reload();
  const SaveData& s = *SaveData::Instance;
  EXPECT_TRUE(s.OldLockUnlock && s.CardLockUnlock && s.PasswordLockUnlock);
  EXPECT_FALSE(s.CarEndTrue);
  EXPECT_TRUE(s.ModeSelected);
}

}  // namespace
