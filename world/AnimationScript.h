#pragma once
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace bz { class AudioSource; class GameObject; }

// The intro's director. Events placed in the intro's clips call its operations in the order
// of their numbers: they swap characters, cameras and fade panels and start a few timers.
class AnimationScript : public bz::Component {
 public:
  bz::GameObject* Character = nullptr;
  bz::GameObject* SecondCharacter = nullptr;
  bz::GameObject* ThirdCharacter = nullptr;
  bz::GameObject* SecondCamera = nullptr;
  bz::GameObject* ThirdCamera = nullptr;
  bz::GameObject* FirstFadeEnd = nullptr;
  bz::GameObject* SecondFadePanel = nullptr;
  bz::GameObject* ThirdFadePanel = nullptr;
  bz::GameObject* FourthFadePanel = nullptr;
  bz::GameObject* FifthFadePanel = nullptr;
  bz::AudioSource* audioSound = nullptr;

  void CharacterRotateFunction();
  void SecondFadeFunction();
  void ThirdFadeFunction();
  void FourthFadeFunction();
  void FifthFadeFunction();
  void DoorAttachFunction();

  bz::Routine CharacterRotateTimeDelay();
  bz::Routine FirstFadeTimeDelay();
  bz::Routine ThirdFadeTimeDelay();

 private:
  bz::RoutineHandle turn_, firstFade_;
};
