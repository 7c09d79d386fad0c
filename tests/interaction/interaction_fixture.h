#pragma once
#include <string>
#include <vector>

#include "interaction/DetectObjectThroughRayCast.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "state/state_fixture.h"

// A player at the origin with the interaction component, its camera 1.6 above the feet looking
// along +z, every context button and text as plain objects, and helpers that put a tagged box
// in front of the camera with its origin on the floor at a given distance from the player.
class InteractionTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    DetectObjectThroughRayCast::instance = nullptr;
    DetectObjectThroughRayCast::BelzoraActiveImage = false;
    build();
  }
  void TearDown() override {
    StateTest::TearDown();
    DetectObjectThroughRayCast::instance = nullptr;
    DetectObjectThroughRayCast::BelzoraActiveImage = false;
  }

  bz::GameObject* make(const std::string& name, bool active = true, bz::GameObject* parent = nullptr) {
    bz::GameObject* o = bz::World::get().createObject(name, parent ? &parent->transform() : nullptr);
    o->setActive(active);
    return o;
  }
  bz::Text* text(const std::string& name) { return make(name)->addComponent<bz::Text>(); }
  bz::AudioSource* sound(const std::string& name) {
    auto* a = make(name)->addComponent<bz::AudioSource>();
    a->clip = bz::Assets::find<bz::AudioClip>("pick_up");
    return a;
  }

  // Everything the component expects from the scene; the component has not started yet.
  void build() {
    player = make("Player");
    player->tag = "Player";
    d = player->addComponent<DetectObjectThroughRayCast>();
    camObj = make("Cam", true, player);
    camObj->transform().setLocalPosition(bz::Vec3(0, 1.6f, 0));
    d->cam = camObj->addComponent<bz::Camera>();
    d->PickObjectLocation = make("PickObjectLocation", true, camObj);
    d->PickObjectLocation->transform().setLocalPosition(bz::Vec3(0.28f, -0.28f, 0.55f));
    d->ObjectDropPosition = make("ObjectDropPosition", true, player);
    d->ObjectDropPosition->transform().setLocalPosition(bz::Vec3(0, 1.1f, 0.6f));
    d->Player = player;
    for (auto [field, name] : std::vector<std::pair<bz::GameObject**, const char*>>{
             {&d->PickButton, "PickButton"}, {&d->DropButton, "DropButton"}, {&d->DoorOpenButton, "DoorOpenButton"},
             {&d->DrawOpenButton, "DrawOpenButton"}, {&d->WindowEnterButton, "WindowEnterButton"},
             {&d->WindowOutButton, "WindowOutButton"}, {&d->LockButton, "LockButton"}, {&d->FireButton, "FireButton"},
             {&d->DrinkButton, "DrinkButton"}, {&d->EnterButton, "EnterButton"},
             {&d->FinalDoorOpenButton, "FinalDoorOpenButton"}, {&d->InputFieldPanel, "InputFieldPanel"},
             {&d->FuelFillPanel, "FuelFillPanel"}, {&d->InnerCamera, "InnerCamera"}, {&d->OutButton, "OutButton"},
             {&d->EnterKeyButton, "EnterKeyButton"}, {&d->EndFadePanel, "EndFadePanel"},
             {&d->RefillImageParent, "RefillImageParent"}, {&d->TaskPanel, "TaskPanel"},
             {&d->DoorTaskPanel, "DoorTaskPanel"}, {&d->CarTaskPanel, "CarTaskPanel"},
             {&d->DoorAdButton, "DoorAdButton"}, {&d->CarAdButton, "CarAdButton"},
             {&d->DoorCardTickImage, "DoorCardTickImage"}, {&d->DoorPasswordTickImage, "DoorPasswordTickImage"},
             {&d->DoorKeyTickImage, "DoorKeyTickImage"}, {&d->CarBatteryTickImage, "CarBatteryTickImage"},
             {&d->CarFuelTickImage, "CarFuelTickImage"}, {&d->missionCompletePanel, "missionCompletePanel"},
             {&d->MuzzleFlash, "MuzzleFlash"}, {&d->FixedHandle, "FixedHandle"}, {&d->BucketObject, "BucketObject"},
             {&d->CutWire, "CutWire"}, {&d->BatteryFixed, "BatteryFixed"}, {&d->CardLock, "CardLock"}}) {
      *field = make(name, false);
    }
    d->Warning_Panel = make("Warning_Panel");
    d->Belzora = make("Belzora");
    d->Belzora->tag = "Enemy";
    d->Hulvek = make("Hulvek");
    d->Hulvek->tag = "Enemy1";
    d->ObjectName = text("ObjectName");
    d->WhatINeed = text("WhatINeed");
    d->TextArea = text("TextArea");
    d->RefillImage = make("RefillImage", true, d->RefillImageParent)->addComponent<bz::Image>();
    d->PickUpSound = sound("PickUpSound");
    d->UnlockSound = sound("UnlockSound");
    d->BatteryandFuelSound = sound("BatteryandFuelSound");
    d->FireSound = sound("FireSound");
    d->PistoEmptySound = sound("PistoEmptySound");
    d->BellSound = sound("BellSound");
    d->TapSound = sound("TapSound");
    d->ToyHorseSound = sound("ToyHorseSound");
    d->BulletSpawnPoint = make("BulletSpawnPoint", true, camObj);
  }

  // A box tagged `tag` whose origin lies on the floor `dist` ahead of the player; its collider
  // sits at eye height where the ray meets it.
  bz::GameObject* place(const std::string& tag, float dist, const std::string& name = "Target") {
    bz::GameObject* o = make(name);
    o->tag = tag;
    o->transform().setPosition(bz::Vec3(0, 0, dist));
    auto* c = o->addComponent<bz::BoxCollider>();
    c->center = bz::Vec3(0, 1.6f, 0);
    c->size = bz::Vec3(0.5f, 0.5f, 0.1f);
    return o;
  }
  // An item with a dynamic body, as the item templates are.
  bz::GameObject* item(const std::string& tag, float dist, const std::string& name) {
    bz::GameObject* o = place(tag, dist, name);
    o->addComponent<bz::Rigidbody>()->useGravity = false;
    return o;
  }

  // Points the camera away from everything (up into empty sky).
  void lookAway() { camObj->transform().setLocalRotation(bz::quatFromEuler(bz::Vec3(-90, 0, 0))); }
  void lookAhead() { camObj->transform().setLocalRotation(bz::Quat(1, 0, 0, 0)); }

  static bool shown(const bz::GameObject* o) { return o && o->activeInHierarchy(); }
  static void click(bz::GameObject* o) { o->getComponent<bz::Button>()->onClick.invoke(); }

  bz::GameObject* player = nullptr;
  bz::GameObject* camObj = nullptr;
  DetectObjectThroughRayCast* d = nullptr;
};
