#pragma once
#include "platform/core/component.h"

// Practice mode has an empty house: an enemy the level controller does not show or hide by
// difficulty (the stone keeper) hides itself.
class HideInPractice : public bz::Component {
 public:
  void Awake() override;
};
