#pragma once
#include "platform/core/component.h"

namespace bz {
class Animator;
class AudioSource;
}  // namespace bz

// The original card's swipe: its animation calls these two at its start and end.
class OrignalCardScript : public bz::Component {
 public:
  bz::Animator* CardAnim = nullptr;
  bz::AudioSource* CardAudioSource = nullptr;

  void CardAnimFunctionTrue();
  void CardAnimFunctionFalse();
};
