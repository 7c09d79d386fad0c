#pragma once
#include "platform/core/component.h"

// The player's health bar. The members other subsystems use are declared here so both sides
// share one definition; the health check, drinks and the death sequence are written in
// interaction/PlayerHealthScript.cpp.
class PlayerHealthScript : public bz::Component {
 public:
  // The last thing that made a noise (a dropped object, the bell); the enemy runs to it.
  bz::GameObject* NoiseSource = nullptr;

  // The jump-scare camera of that enemy is to be shown.
  static bool BelzoraBool;
  static bool HulvekBool;

  void DecreaseHealthFunction();     // one tenth of damage, kept in the progress record
  void EnemyAttackHealthDecrease();  // struck down: the death sequence
};
