/*
 * Runs the ending car from loading the save to leaving the scene. Start() loads progress, picks
 * the messages from the task1 and task2 flags and starts CarDriveTimeDelay(), which sets check so
 * that Update() begins moving the object. Entering the EndGame trigger swaps the animator's two
 * flags, and NavigateTo() stores the mode, saves and loads the next scene.
 */
#include "world/EndGameCarScript.h"

#include "platform/anim/animator.h"
#include "platform/app/prefs.h"
#include "platform/core/game_object.h"
#include "platform/data/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "state/PrefKeys.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

using namespace bz;

BZ_COMPONENT(EndGameCarScript) {
  t.field("x", &EndGameCarScript::x);
  t.field("y", &EndGameCarScript::y);
  t.field("z", &EndGameCarScript::z);
  t.field("check", &EndGameCarScript::check);
  t.field("EndGameAnimation", &EndGameCarScript::EndGameAnimation);
  t.field("endText", &EndGameCarScript::endText);
  t.field("nextmissionText", &EndGameCarScript::nextmissionText);
  t.op("CarDriveTimeDelay", &EndGameCarScript::CarDriveTimeDelay);
  t.op("NavigateTo", &EndGameCarScript::NavigateTo);
}

// Hides the listed entries before showing one, so the latest call decides what is seen. The lists
// may differ in length or hold nulls; an entry out of range is skipped.
void EndGameCarScript::showOnly(size_t entry) {
  for (size_t i = 0; i < endText.size(); ++i) {
    if (endText[i]) endText[i]->setActive(false);
    if (i < nextmissionText.size() && nextmissionText[i]) nextmissionText[i]->setActive(false);
  }
  if (entry < endText.size() && endText[entry]) endText[entry]->setActive(true);
  if (entry < nextmissionText.size() && nextmissionText[entry]) nextmissionText[entry]->setActive(true);
}

void EndGameCarScript::Start() {
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  if (Prefs::getInt(PrefKeys::task1, PrefKeys::taskAbsent) == 1) showOnly(1);
  if (Prefs::getInt(PrefKeys::task2, PrefKeys::taskAbsent) == 1) showOnly(0);
  startCoroutine(CarDriveTimeDelay());
}

Routine EndGameCarScript::CarDriveTimeDelay() {
  co_await WaitForSeconds(0.1f);
  check = true;
  if (EndGameAnimation) {
    EndGameAnimation->setBool("Move", true);
    EndGameAnimation->setBool("EndGame", false);
  }
}

// Per frame, like the game-play car, so the ending lasts the same on every device.
void EndGameCarScript::Update() {
  if (check) transform()->translate(Vec3(x, y, z), Space::Self);
}

void EndGameCarScript::OnTriggerEnter(Collider* other) {
  if (!other || !other->compareTag("EndGame") || !EndGameAnimation) return;
  EndGameAnimation->setBool("EndGame", true);
  EndGameAnimation->setBool("Move", false);
}

void EndGameCarScript::NavigateTo(int scene) {
  bool mode = true;
  // The passed scene counts only while one of the tasks is still open; with both flags at 1 it is
  // replaced.
  if (Prefs::getInt(PrefKeys::task1, PrefKeys::taskAbsent) == 1 &&
      Prefs::getInt(PrefKeys::task2, PrefKeys::taskAbsent) == 1) {
    scene = 1;   // both ways out are done: back to the main menu
    mode = false;
  }
  // Progress is loaded before ModeSelected is set, so loading cannot replace the new mode, and
  // saved before the scene changes.
  if (!SaveData::Instance) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
  }
  SaveData::Instance->ModeSelected = mode;
  SaveLoad::SaveProgress();
  SceneManager::loadScene(scene);
}
