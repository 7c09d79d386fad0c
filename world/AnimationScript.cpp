/*
 * Stages the intro as a chain of steps, each hiding the panel the step before put up and showing
 * its own, so they must come in order. The first step runs two coroutines in a row, the
 * character's turn and then a delayed fade; their handles are kept in members so that the second
 * step can cut off whichever is still going. The third step also works through a timer, but keeps
 * no handle to it.
 */
#include "world/AnimationScript.h"

#include "enemies/CharacterAIScript.h"
#include "enemies/ThirdCharacterAIScript.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(AnimationScript) {
  t.field("Character", &AnimationScript::Character);
  t.field("SecondCharacter", &AnimationScript::SecondCharacter);
  t.field("ThirdCharacter", &AnimationScript::ThirdCharacter);
  t.field("SecondCamera", &AnimationScript::SecondCamera);
  t.field("ThirdCamera", &AnimationScript::ThirdCamera);
  t.field("FirstFadeEnd", &AnimationScript::FirstFadeEnd);
  t.field("SecondFadePanel", &AnimationScript::SecondFadePanel);
  t.field("ThirdFadePanel", &AnimationScript::ThirdFadePanel);
  t.field("FourthFadePanel", &AnimationScript::FourthFadePanel);
  t.field("FifthFadePanel", &AnimationScript::FifthFadePanel);
  t.field("audioSound", &AnimationScript::audioSound);
  t.op("CharacterRotateFunction", &AnimationScript::CharacterRotateFunction);
  t.op("SecondFadeFunction", &AnimationScript::SecondFadeFunction);
  t.op("ThirdFadeFunction", &AnimationScript::ThirdFadeFunction);
  t.op("FourthFadeFunction", &AnimationScript::FourthFadeFunction);
  t.op("FifthFadeFunction", &AnimationScript::FifthFadeFunction);
  t.op("DoorAttachFunction", &AnimationScript::DoorAttachFunction);
  t.op("CharacterRotateTimeDelay", &AnimationScript::CharacterRotateTimeDelay);
  t.op("FirstFadeTimeDelay", &AnimationScript::FirstFadeTimeDelay);
  t.op("ThirdFadeTimeDelay", &AnimationScript::ThirdFadeTimeDelay);
}

namespace {
// An unset reference is passed over, so a step with one empty slot still does the rest.
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void AnimationScript::CharacterRotateFunction() {
  if (auto* c = findObjectOfType<CharacterAIScript>()) c->StartAnimationAginPlay();
  turn_ = startCoroutine(CharacterRotateTimeDelay());
  log("Character Rotate Function");
}

// Half a turn in thirty steps, one a frame, then the step back.
Routine AnimationScript::CharacterRotateTimeDelay() {
  // In degrees: 30 steps of 6 make 180, so a change to one number needs a change to the other.
  constexpr float kStep = 6.0f;
  for (int turned = 0; turned < 30; ++turned) {
    if (Character) Character->transform().rotate(Vec3(0, kStep, 0), Space::Self);
    // Far shorter than a frame, so the wait really lasts until the next one. The turn thus takes
    // about half a second at 60 frames a second and a second and a half at 20.
    co_await WaitForSeconds(0.0001f);
  }
  if (auto* c = findObjectOfType<CharacterAIScript>()) c->BackStepAnimation();
  // Started only once the turn is over, and as a routine of its own, which is why stopping the
  // turn alone would not stop the fade.
  firstFade_ = startCoroutine(FirstFadeTimeDelay());
}

Routine AnimationScript::FirstFadeTimeDelay() {
  co_await WaitForSeconds(1.0f);
  show(FirstFadeEnd, true);
}

void AnimationScript::SecondFadeFunction() {
  // The turn counts frames and the intro's clips count seconds: on a slow device the turn can
  // still be going when the next set-up comes, and its late fade would then black out the
  // rest of the intro. The first set-up ends here, its routines with it.
  if (turn_) stopCoroutine(turn_);
  if (firstFade_) stopCoroutine(firstFade_);
  // Emptied so that a repeated call does not try to stop routines that are already gone.
  turn_ = firstFade_ = {};
  show(FirstFadeEnd, false);
  show(SecondFadePanel, true);
  show(SecondCharacter, true);
  show(Character, false);
  show(SecondCamera, true);
}

void AnimationScript::ThirdFadeFunction() { startCoroutine(ThirdFadeTimeDelay()); }

// The second panel stays up for the one second waited here. The fourth step has to come after
// that, since it hides the third panel, which this routine shows.
Routine AnimationScript::ThirdFadeTimeDelay() {
  co_await WaitForSeconds(1.0f);
  show(SecondFadePanel, false);
  show(ThirdFadePanel, true);
}

void AnimationScript::FourthFadeFunction() {
  show(SecondCamera, false);
  show(SecondCharacter, false);
  show(ThirdFadePanel, false);
  show(FourthFadePanel, true);
  show(ThirdCharacter, true);
  show(ThirdCamera, true);
}

void AnimationScript::FifthFadeFunction() {
  show(FourthFadePanel, false);
  show(FifthFadePanel, true);
  if (audioSound) {
    audioSound->playOnAwake = true;
    audioSound->play();
  }
}

void AnimationScript::DoorAttachFunction() {
  // Looked up at the time of the event; with no such script found, the event does nothing.
  if (auto* c = findObjectOfType<ThirdCharacterAIScript>()) c->NextPathSetFunction();
}
