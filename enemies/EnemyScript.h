#pragma once
#include "platform/core/component.h"

// Belzora's (and Hulvek's) behaviour. The members other subsystems read and write are declared
// here so both sides share one definition; the patrol, sight reactions, chase and strike are
// written in enemies/EnemyScript.cpp.
class EnemyScript : public bz::Component {
 public:
  // Shared by every enemy: a noise is pending and the enemy investigates it.
  static bool ObjectHitonGroundCheck;
  // Asks the interaction loop to hide Belzora and show her again 0.1 s later.
  static bool BelzoraRestart;

  bool FollowPlayerCheck = false;  // chasing the player
  bool StandCheck = false;         // standing still
  bool StandTimeDelayCheck = true; // a stand ends by itself after 30 s only while set

  // Called by a noise maker when the enemy reaches it.
  void ResetPatrollingFunction();
};
