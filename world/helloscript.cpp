/*
 * Serves two door flags with one pair of helpers: SoundPlayFunction() and SecondDoorOpenFunction()
 * call scare(), SoundStopFunction() and SecondDoorCloseFunction() call settle(). Within each pair
 * only the animator flag they clear differs, NewDoor or NewDoorSS. Start() puts a new SaveData in
 * place and then loads progress.
 */
#include "world/helloscript.h"

#include <memory>

#include "interaction/PlayerHealthScript.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

using namespace bz;

BZ_COMPONENT(helloscript) {
  t.field("playerHealth", &helloscript::playerHealth);
  t.field("audioSource", &helloscript::audioSource);
  t.field("SkeletonAnim", &helloscript::SkeletonAnim);
  t.field("DoorSAnimation", &helloscript::DoorSAnimation);
  t.op("SoundPlayFunction", &helloscript::SoundPlayFunction);
  t.op("SoundStopFunction", &helloscript::SoundStopFunction);
  t.op("SecondDoorOpenFunction", &helloscript::SecondDoorOpenFunction);
  t.op("SecondDoorCloseFunction", &helloscript::SecondDoorCloseFunction);
}

namespace {
// Each call costs health through DecreaseHealthFunction(), so a repeated event hurts again;
// settle() stops the sound and lowers the skeleton flag but does not touch health.
void scare(helloscript& s, const char* doorBool) {
  if (s.audioSource) s.audioSource->play();
  if (s.DoorSAnimation) s.DoorSAnimation->setBool(doorBool, false);
  // The parameter name must keep the same spelling here and in settle(), or the two would address
  // different flags.
  if (s.SkeletonAnim) s.SkeletonAnim->setBool("SkeletonAnimaton", true);
  // The house does not know the player: without a set one, the scene's health component.
  if (!s.playerHealth) s.playerHealth = bz::findObjectOfType<PlayerHealthScript>();
  if (s.playerHealth) s.playerHealth->DecreaseHealthFunction();
}
void settle(helloscript& s, const char* doorBool) {
  if (s.audioSource) s.audioSource->stop();
  if (s.DoorSAnimation) s.DoorSAnimation->setBool(doorBool, false);
  if (s.SkeletonAnim) s.SkeletonAnim->setBool("SkeletonAnimaton", false);
}
}  // namespace

void helloscript::Start() {
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
}

void helloscript::SoundPlayFunction() { scare(*this, "NewDoor"); }
void helloscript::SoundStopFunction() { settle(*this, "NewDoor"); }
void helloscript::SecondDoorOpenFunction() { scare(*this, "NewDoorSS"); }
void helloscript::SecondDoorCloseFunction() { settle(*this, "NewDoorSS"); }
