#pragma once
#include "platform/core/component.h"

namespace bz { class Animator; class AudioSource; }

// On the drink: the drinking animation calls these two at its start and at its end.
class Drinkscript : public bz::Component {
 public:
  bz::Animator* DrinkAnim = nullptr;
  bz::AudioSource* DrinkSound = nullptr;

  void DrinkAnimationTrue();
  void DrinkFunction();
};
