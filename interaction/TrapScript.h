#pragma once
#include "platform/core/component.h"

namespace bz { class Animator; class AudioSource; }

// A snap trap: the player stepping into it springs it and is struck down.
class TrapScript : public bz::Component {
 public:
  bz::Animator* Anim = nullptr;
  bz::AudioSource* Audio = nullptr;
  // Set once the jaws have shut; a shut trap catches nobody again.
  bool Sprung = false;

  void OnTriggerEnter(bz::Collider* other) override;
};
