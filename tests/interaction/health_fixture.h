/*
 * Builds the scene for tests of the player's health: floor, canvas, HUD, two enemies with their
 * cameras, and a player wired to all of them. SetUp only resets shared state, so a test can store
 * a record first, then call build() and run frames to start the components. After that, target()
 * stands in for the ray, and volume() with walkInto() brings the player into contact with a
 * trigger. The world owns every object; the members are plain pointers into it.
 */
#pragma once
#include <string>

#include "enemies/EnemyScript.h"
#include "interaction/DetectObjectThroughRayCast.h"
#include "interaction/PlayerHealthScript.h"
#include "platform/anim/animator.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/assets.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/ui.h"
#include "state/Counnter.h"
#include "state/PrefKeys.h"
#include "state/state_fixture.h"

// A player with its health component, the HUD pieces it drives, the sounds it plays and the
// two jump-scare cameras, standing on a floor away from anything that hurts.
class HealthTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // Static members survive from one test to the next, so they are put back here before a scene
    // exists.
    PlayerHealthScript::laughcount = 0;
    PlayerHealthScript::BelzoraBool = false;
    PlayerHealthScript::HulvekBool = false;
    Counnter::saveStamp(PrefKeys::lastsavedate1);   // the run began just now
  }
  void TearDown() override {
    // target() may have pointed this at a component of the scene, and it must not outlast that
    // scene.
    DetectObjectThroughRayCast::instance = nullptr;
    StateTest::TearDown();
  }

  // The record the scene will load when the player starts.
  static void storeRecord(float offset, const std::string& modes = "Easy") {
    // Starts from a default record, so nothing but the two given values differs. Call it before
    // the first frame after build(), or the player will have started with the older record.
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->HealthIncreaseAd = offset;
    SaveData::Instance->Modes = modes;
    SaveLoad::SaveProgress();
  }

  bz::GameObject* uiObject(const std::string& name, bool active = true) {
    // Hangs the object under the canvas, so build() has to create the canvas before the first
    // call.
    bz::GameObject* o = bz::World::get().createObject(name, &canvas->transform());
    o->addComponent<bz::RectTransform>();
    o->setActive(active);
    return o;
  }
  bz::AudioSource* sound(const std::string& name, const char* clip) {
    auto* a = bz::World::get().createObject(name)->addComponent<bz::AudioSource>();
    a->clip = bz::Assets::find<bz::AudioClip>(clip);
    return a;
  }

  void build() {
    // On a second build() the old component belongs to an earlier scene; clearing the pointer
    // makes target() create a new one.
    ray = nullptr;
    floor = bz::World::get().createObject("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at 0, and the player starts 0.05
    // above it.
    floor->transform().setPosition(bz::Vec3(0, -0.5f, 0));
    floor->addComponent<bz::BoxCollider>()->size = bz::Vec3(40, 1, 40);

    canvas = bz::World::get().createObject("Canvas");
    canvas->addComponent<bz::Canvas>();
    canvas->addComponent<bz::RectTransform>();
    bar = uiObject("HealthBar")->addComponent<bz::Image>();
    // A filled image can show a share of its width, which a health bar needs.
    bar->type = bz::ImageType::Filled;
    days = uiObject("DaysText")->addComponent<bz::Text>();
    offer = uiObject("HealthButton");
    die = uiObject("DiePanel", false);
    die->addComponent<bz::Image>()->color = bz::Color(0.5f, 0, 0, 0.7f);
    retry = uiObject("RetryPanel", false);

    enemy = bz::World::get().createObject("Belzora");
    enemy->tag = "Enemy";
    bcam = bz::World::get().createObject("belzoracam", &enemy->transform());
    bcam->setActive(false);
    hulvek = bz::World::get().createObject("Hulvek");
    hulvek->tag = "Enemy1";
    hcam = bz::World::get().createObject("hulvekcam", &hulvek->transform());
    hcam->setActive(false);
    hands = bz::World::get().createObject("Hands");

    player = bz::World::get().createObject("Player");
    player->tag = "Player";
    player->transform().setPosition(bz::Vec3(0, 0.05f, -10));
    body = player->addComponent<bz::CharacterController>();
    // With input off, the player goes only where a test puts it, apart from gravity.
    body->readInput = false;
    h = player->addComponent<PlayerHealthScript>();
    h->HealthBarImage = bar;
    h->HealthOfferButton = offer;
    h->DaysText = days;
    h->DiePanel = die;
    h->RetryPanel = retry;
    h->DieSound = sound("DieSound", "death_sting");
    h->AttackAudio = sound("AttackAudio", "hit");
    h->Belzoralaoughsound = sound("BelzoraLaugh", "laugh_old_woman");
    h->Belzoralaoughsound1 = sound("BelzoraLaugh1", "laugh_old_woman2");
    h->Hulveklaughsound = sound("HulvekLaugh", "laugh_old_man");
    h->belzoracam = bcam;
    h->hulvekcam = hcam;
    h->HandsOff = hands;
  }

  // The interaction component's targeted-enemy slot, as the ray leaves it.
  void target(bz::GameObject* who) {
    // Created on first use, so a test that never targets an enemy runs with no interaction
    // component at all. Both enemy slots are filled so the target can be compared with them.
    if (!ray) {
      ray = bz::World::get().createObject("Ray")->addComponent<DetectObjectThroughRayCast>();
      ray->setEnabled(false);   // only its slots are read here
      ray->Belzora = enemy;
      ray->Hulvek = hulvek;
      // Set by hand, since the component is disabled and cannot be relied on to register itself.
      DetectObjectThroughRayCast::instance = ray;
    }
    ray->TargetedEnemy = who;
  }

  // A trigger volume with a tag, somewhere the player is not.
  bz::GameObject* volume(const char* tag, const bz::Vec3& at) {
    bz::GameObject* v = bz::World::get().createObject(std::string(tag) + "Volume");
    v->tag = tag;
    v->transform().setPosition(at);
    auto* box = v->addComponent<bz::BoxCollider>();
    box->isTrigger = true;
    // Reaches 1 to each side of the given point, so keep it more than that away from the player's
    // start.
    box->size = bz::Vec3(2, 2, 2);
    return v;
  }
  void walkInto(const bz::Vec3& at) {
    // Moves the player at once, then leaves a few frames for the trigger contact to be noticed.
    body->teleport(at);
    frames(3);
  }
  // Comparing two readings tells a fresh start from a sound that is still running, which isPlaying
  // cannot do.
  int plays(bz::AudioSource* a) const { return int(a->playSerial_); }

  bz::GameObject *floor = nullptr, *canvas = nullptr, *offer = nullptr, *die = nullptr, *retry = nullptr;
  bz::GameObject *enemy = nullptr, *hulvek = nullptr, *bcam = nullptr, *hcam = nullptr, *hands = nullptr, *player = nullptr;
  bz::Image* bar = nullptr;
  bz::Text* days = nullptr;
  bz::CharacterController* body = nullptr;
  PlayerHealthScript* h = nullptr;
  DetectObjectThroughRayCast* ray = nullptr;
};
