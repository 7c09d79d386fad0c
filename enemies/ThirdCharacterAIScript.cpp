/*
 * Walks a character along Target, with targetIndexValue choosing the entry and Update sending its
 * position again every frame, so a moving target is followed. At "WayPoint2" it goes idle and the
 * door opens a second later; NextPathSetFunction then sends it on to the second entry. At
 * "WayPoint3" the door closes, the sound is cut and the loading object is shown.
 */
#include "enemies/ThirdCharacterAIScript.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"
#include "state/StartandEndCheck.h"

using namespace bz;

BZ_COMPONENT(ThirdCharacterAIScript) {
  t.field("Agent", &ThirdCharacterAIScript::Agent);
  t.field("Target", &ThirdCharacterAIScript::Target);
  t.field("anim", &ThirdCharacterAIScript::anim);
  t.field("DoorAnim", &ThirdCharacterAIScript::DoorAnim);
  t.field("targetIndexValue", &ThirdCharacterAIScript::targetIndexValue);
  t.field("audioSource", &ThirdCharacterAIScript::audioSource);
  t.op("NextPathSetFunction", &ThirdCharacterAIScript::NextPathSetFunction);
  t.op("DoorOpenTimeDelay", &ThirdCharacterAIScript::DoorOpenTimeDelay);
}

// Gives null for an index outside the list, an empty list included; callers then leave the agent's
// destination as it was.
Transform* ThirdCharacterAIScript::currentTarget() const {
  if (targetIndexValue < 0 || size_t(targetIndexValue) >= Target.size()) return nullptr;
  return Target[size_t(targetIndexValue)];
}

void ThirdCharacterAIScript::Start() {
  // The new record replaces the one in memory before loading, so changes that were not saved are
  // dropped.
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  Agent = gameObject()->getComponent<NavMeshAgent>();
  if (Transform* t = currentTarget(); Agent && t) Agent->setDestination(t->position());
}

void ThirdCharacterAIScript::Update() {
  if (Transform* t = currentTarget(); Agent && t) Agent->setDestination(t->position());
}

void ThirdCharacterAIScript::NextPathSetFunction() {
  // Set to 1 rather than counted up, so a repeated call does not run past the second entry.
  targetIndexValue = 1;
  if (Transform* t = currentTarget(); Agent && t) Agent->setDestination(t->position());
  if (anim) {
    anim->setBool("Idle", false);
    anim->setBool("Start", true);
  }
}

Routine ThirdCharacterAIScript::DoorOpenTimeDelay() {
  co_await WaitForSeconds(1.0f);
  if (DoorAnim) DoorAnim->setBool("DoorOpen", true);
}

void ThirdCharacterAIScript::OnTriggerEnter(Collider* other) {
  if (!other) return;
  if (other->compareTag("WayPoint2")) {
    if (anim) {
      anim->setBool("Idle", true);
      anim->setBool("Start", false);
    }
    startCoroutine(DoorOpenTimeDelay());
  } else if (other->compareTag("WayPoint3")) {
    if (anim) {
      anim->setBool("Idle", true);
      anim->setBool("Start", false);
    }
    // Closing is a flag of its own: DoorOpen stays true, so the door's animator sees both set.
    if (DoorAnim) DoorAnim->setBool("DoorClose", true);
    if (audioSource) {
      audioSource->stop();
      // Muted as well as stopped, so a later play() on this source is not heard.
      audioSource->mute = true;
    }
    if (auto* check = findObjectOfType<StartandEndCheck>(); check && check->Loading) check->Loading->setActive(true);
    log("Third character is in: the loading screen takes over");
  }
}
