#pragma once
#include "platform/anim/tween.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "world/MovementType.h"

namespace bz { class AudioSource; }

// A drawer, lid or flap that slides or turns between two local poses when used. For Slide
// the two vectors are local positions, for Rotate local Euler angles in degrees.
class InteractiveObject : public bz::Component {
 public:
  bz::Vec3 openPosition{0, 0, 0};
  bz::Vec3 closedPosition{0, 0, 0};
  float animationTime = 0.5f;
  bool isOpen = false;
  MovementType movementType = MovementType::Slide;
  bz::TweenArgs tweenArgs;
  bz::AudioSource* aSource = nullptr;

  void Start() override;
  // Toggles: heads for the other end, also in the middle of a running move.
  void PerformAction();
};
