#include "world/CarMovingScript.h"

#include "interaction/PlayerHealthScript.h"
#include "platform/core/game_object.h"
#include "platform/data/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

using namespace bz;

BZ_COMPONENT(CarMovingScript) {
  t.field("x", &CarMovingScript::x);
  t.field("y", &CarMovingScript::y);
  t.field("z", &CarMovingScript::z);
  t.field("EndFadePanel", &CarMovingScript::EndFadePanel);
  t.op("EndGameFunction", &CarMovingScript::EndGameFunction);
}

// A fixed step per frame, not per second: the drive-out lasts the same number of frames on
// every device, which is what the fade and the gate were timed against. While the game is
// held (time scale 0) the car holds too: the physics that finds the end of the grounds is
// held as well, and a car that kept going would leave through it unseen and never arrive.
void CarMovingScript::Update() {
  if (Time::timeScale() <= 0.0f) return;
  if (x != 0.0f || y != 0.0f || z != 0.0f) transform()->translate(Vec3(x, y, z), Space::Self);
}

void CarMovingScript::OnTriggerEnter(Collider* other) {
  if (other && other->compareTag("End")) reachedEnd();
}

void CarMovingScript::OnCollisionEnter(const Collision& c) {
  if (c.collider && c.collider->compareTag("End")) reachedEnd();
}

void CarMovingScript::reachedEnd() {
  if (ending_) return;
  ending_ = true;
  if (EndFadePanel) EndFadePanel->setActive(true);
  z = 0.0f;   // only the forward step stops; x and y are the scene's own
  startCoroutine(EndGameFunction());
}

Routine CarMovingScript::EndGameFunction() {
  if (!SaveData::Instance) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
  }
  SaveData::Instance->CarEndTrue = true;
  SaveData::Instance->ModeSelected = false;
  SaveLoad::SaveProgress();
  // Kept for the leaderboard day record; the health component does nothing with it yet.
  if (auto* health = findObjectOfType<PlayerHealthScript>())
    if (health->typeInfo() && health->typeInfo()->op("LeaderBoardDaySave")) health->call("LeaderBoardDaySave");
  co_await WaitForSeconds(2.0f);
  SceneManager::loadSceneAsync("modeling_house");
}
