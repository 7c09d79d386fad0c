/*
 * Reads the progress record when the scene starts and switches two opposite sets of objects by
 * ModeSelected: true brings up the start set with the skip button, false the end set with one of
 * two endings. NagivateTo clears that flag and saves it, so a later Start that still finds it
 * cleared takes the end branch.
 */
#include "state/StartandEndCheck.h"

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

using namespace bz;

BZ_COMPONENT(StartandEndCheck) {
  t.field("StartThings", &StartandEndCheck::StartThings);
  t.field("EndThings", &StartandEndCheck::EndThings);
  t.field("EndCamera", &StartandEndCheck::EndCamera);
  t.field("StartDoor", &StartandEndCheck::StartDoor);
  t.field("EndDoor", &StartandEndCheck::EndDoor);
  t.field("CarENDGame", &StartandEndCheck::CarENDGame);
  t.field("PlayerEndGame", &StartandEndCheck::PlayerEndGame);
  t.field("SkipButton", &StartandEndCheck::SkipButton);
  t.field("EndSiund", &StartandEndCheck::EndSiund);
  t.field("Loading", &StartandEndCheck::Loading);
  t.op("NagivateTo", &StartandEndCheck::NagivateTo);
}

namespace {
// A field left unset in the scene is skipped here, so the callers need no null checks.
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void StartandEndCheck::Awake() { Time::setTimeScale(1.0f); }

void StartandEndCheck::Start() {
  // The record is replaced before loading, so changes that were not saved before the scene opened
  // are dropped.
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  const SaveData& d = *SaveData::Instance;
  if (d.ModeSelected) {
    show(SkipButton, true);
    show(StartThings, true);
    show(StartDoor, true);
    show(EndThings, false);
    show(EndCamera, false);
    show(EndDoor, false);
    show(EndSiund, true);
  } else {
    show(SkipButton, false);
    show(StartThings, false);
    show(StartDoor, false);
    show(EndThings, true);
    show(EndCamera, true);
    show(EndDoor, true);
    // CarEndTrue picks exactly one ending: true shows CarENDGame and hides PlayerEndGame, false
    // does the reverse. The start branch touches neither.
    show(CarENDGame, d.CarEndTrue);
    show(PlayerEndGame, !d.CarEndTrue);
  }
  AudioSource::setMasterVolume(d.SoundCheck ? 1.0f : 0.0f);
}

void StartandEndCheck::NagivateTo() {
  // Without a record yet, the stored progress is loaded first, so the save below does not write a
  // fresh record over it.
  if (!SaveData::Instance) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
  }
  SaveData::Instance->ModeSelected = false;
  SaveLoad::SaveProgress();
}
