/*
 * Switches the animator's CardMove flag on and off through two functions called by name. The sound
 * belongs to the second one, so it is heard when the flag is cleared, not when the move begins.
 */
#include "interaction/OrignalCardScript.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(OrignalCardScript) {
  t.field("CardAnim", &OrignalCardScript::CardAnim);
  t.field("CardAudioSource", &OrignalCardScript::CardAudioSource);
  t.op("CardAnimFunctionTrue", &OrignalCardScript::CardAnimFunctionTrue);
  t.op("CardAnimFunctionFalse", &OrignalCardScript::CardAnimFunctionFalse);
}

void OrignalCardScript::CardAnimFunctionTrue() {
  if (CardAnim) CardAnim->setBool("CardMove", true);
}

void OrignalCardScript::CardAnimFunctionFalse() {
  if (CardAudioSource) CardAudioSource->play();
  if (CardAnim) CardAnim->setBool("CardMove", false);
}
