#include "interaction/TrapScript.h"

#include "interaction/PlayerHealthScript.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

BZ_COMPONENT(TrapScript) {
  t.field("Anim", &TrapScript::Anim);
  t.field("Audio", &TrapScript::Audio);
  t.field("Sprung", &TrapScript::Sprung);
}

void TrapScript::OnTriggerEnter(bz::Collider* other) {
  // The player's body and its trigger volume both carry the "Player" tag and can reach the
  // jaws in the same step: the trap shuts on the first and is done.
  if (Sprung || !other || !other->compareTag("Player")) return;
  Sprung = true;
  if (Anim) Anim->setBool("Trap", true);
  if (Audio) Audio->play();
  if (auto* health = bz::findObjectOfType<PlayerHealthScript>()) health->EnemyAttackHealthDecrease();
}
