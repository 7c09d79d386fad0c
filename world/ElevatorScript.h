#pragma once
#include "platform/anim/tween.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "world/MovementType.h"
#include "platform/core/routine.h"

namespace bz { class AudioSource; class Collider; }

// The elevator car: rests 20 s at a floor, then rides to one of the other two, swinging each
// floor's door as the car arrives at or leaves it.
class ElevatorScript : public bz::Component {
 public:
  bz::GameObject* Elevator = nullptr;
  bz::Vec3 FirstPoint{0, 0, 0};
  bz::Vec3 SecondPoint{0, 0, 0};
  bz::Vec3 ThirdPoint{0, 0, 0};
  bz::GameObject* Door1 = nullptr;
  bz::GameObject* Door2 = nullptr;
  bz::GameObject* Door3 = nullptr;
  float animationTime = 1.0f;
  int PointCheck = 1;
  MovementType movementType = MovementType::Slide;
  bz::TweenArgs tweenArgs;
  bz::AudioSource* aSource = nullptr;
  bool firstPointCheck = true;
  bool secondPointCheck = true;
  bool thirdPointCheck = true;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(bz::Collider* other) override;
  void PerformAction();
  bz::Routine TripTimer();

 private:
  void checkFloor(const bz::Vec3& point, bz::GameObject* door, bool& away);
};
