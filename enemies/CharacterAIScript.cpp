/*
 * Sends a character after the player's position and switches its animation by three flags, one of
 * which is true after each change. Update renews the destination every frame; touching the mark
 * brings up the text, the idle pose and the closing gate, and the two registered operations choose
 * the later poses.
 */
#include "enemies/CharacterAIScript.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"

using namespace bz;

BZ_COMPONENT(CharacterAIScript) {
  t.field("Agent", &CharacterAIScript::Agent);
  t.field("player", &CharacterAIScript::player);
  t.field("anim", &CharacterAIScript::anim);
  t.field("GateAnim", &CharacterAIScript::GateAnim);
  t.field("OhNoText", &CharacterAIScript::OhNoText);
  t.op("StartAnimationAginPlay", &CharacterAIScript::StartAnimationAginPlay);
  t.op("BackStepAnimation", &CharacterAIScript::BackStepAnimation);
}

// Replaces whatever the scene assigned with the agent on this same object.
void CharacterAIScript::Start() { Agent = gameObject()->getComponent<NavMeshAgent>(); }

void CharacterAIScript::Update() {
  if (Agent && player) Agent->setDestination(player->position());
}

// Reaching the mark does not halt the agent: Update goes on setting its destination.
void CharacterAIScript::OnTriggerEnter(Collider* other) {
  if (!other || !other->compareTag("WayPoint1")) return;
  if (OhNoText) OhNoText->setActive(true);
  if (anim) {
    anim->setBool("Idle", true);
    anim->setBool("Start", false);
    anim->setBool("BackStep", false);
  }
  if (GateAnim) GateAnim->setBool("Close", true);
}

void CharacterAIScript::StartAnimationAginPlay() {
  if (!anim) return;
  anim->setBool("Start", true);
  anim->setBool("Idle", false);
  anim->setBool("BackStep", false);
}

void CharacterAIScript::BackStepAnimation() {
  if (!anim) return;
  anim->setBool("Start", false);
  anim->setBool("Idle", false);
  anim->setBool("BackStep", true);
}
