#pragma once
#include "platform/core/component.h"

namespace bz { class Image; }

// The player's interaction component: the interaction ray, the hand and the context buttons.
// The members other subsystems use are declared here so both sides share one definition; the
// scan and the button operations are written in interaction/DetectObjectThroughRayCast.cpp.
class DetectObjectThroughRayCast : public bz::Component {
 public:
  // The first interaction component to start.
  static DetectObjectThroughRayCast* instance;
  // Set by the wire cutter: shows and fills the 15-second refill gauge.
  static bool BelzoraActiveImage;

  bz::GameObject* Belzora = nullptr;
  bz::GameObject* Hulvek = nullptr;
  // The enemy the ray last rested on (Belzora or Hulvek).
  bz::GameObject* TargetedEnemy = nullptr;
  bool RayCastHitEnemyCheck = false;
  int ValueCheck = 0;  // item code of what is under the ray or in the hand

  bz::Image* RefillImage = nullptr;
  bz::GameObject* RefillImageParent = nullptr;
};
