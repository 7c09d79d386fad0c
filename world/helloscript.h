#pragma once
#include "platform/core/component.h"

namespace bz {
class Animator;
class AudioSource;
}  // namespace bz
class PlayerHealthScript;

// A scare door: events of its burst animation scream, release the skeleton and take a tenth
// of health, then put it back.
class helloscript : public bz::Component {
 public:
  PlayerHealthScript* playerHealth = nullptr;
  bz::AudioSource* audioSource = nullptr;
  bz::Animator* SkeletonAnim = nullptr;
  bz::Animator* DoorSAnimation = nullptr;

  void Start() override;
  void SoundPlayFunction();
  void SoundStopFunction();
  void SecondDoorOpenFunction();
  void SecondDoorCloseFunction();
};
