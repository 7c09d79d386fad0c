#pragma once
#include "platform/core/component.h"

namespace bz { class AudioSource; }

// Steps of a walking figure, called from its walk animation.
class FootStepAnimationSCRIPT : public bz::Component {
 public:
  bz::AudioSource* audioSource = nullptr;

  void FootStepSoundFunction();
};
