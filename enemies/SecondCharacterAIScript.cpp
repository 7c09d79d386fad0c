/*
 * Sends the character to Target once, at start, and turns its animator from walking to idle when
 * it meets a "WayPoint2" trigger. The destination is not sent again, so a Target that moves later
 * is not followed.
 */
#include "enemies/SecondCharacterAIScript.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"

using namespace bz;

BZ_COMPONENT(SecondCharacterAIScript) {
  t.field("Agent", &SecondCharacterAIScript::Agent);
  t.field("Target", &SecondCharacterAIScript::Target);
  t.field("anim", &SecondCharacterAIScript::anim);
  t.field("OhNoText", &SecondCharacterAIScript::OhNoText);
}

void SecondCharacterAIScript::Start() {
  // Replaces whatever Agent held before; the null check below covers an object without one.
  Agent = gameObject()->getComponent<NavMeshAgent>();
  if (Agent && Target) Agent->setDestination(Target->position());
  if (OhNoText) OhNoText->setActive(false);
}

void SecondCharacterAIScript::OnTriggerEnter(Collider* other) {
  if (!other || !other->compareTag("WayPoint2") || !anim) return;
  anim->setBool("Idle", true);
  anim->setBool("Start", false);
}
