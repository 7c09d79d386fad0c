/*
 * Plays the step sound whenever its registered function is called; with no source set the steps
 * stay silent.
 */
#include "interaction/FootStepAnimationSCRIPT.h"

#include "platform/audio/audio.h"
#include "platform/core/registry.h"

BZ_COMPONENT(FootStepAnimationSCRIPT) {
  t.field("audioSource", &FootStepAnimationSCRIPT::audioSource);
  t.op("FootStepSoundFunction", &FootStepAnimationSCRIPT::FootStepSoundFunction);
}

void FootStepAnimationSCRIPT::FootStepSoundFunction() {
  if (audioSource) audioSource->play();
}
