/*
 * Moves the car one trip at a time and works the floor doors from its position. TripTimer() waits,
 * picks a new PointCheck and calls PerformAction(), which starts the tween; it does not loop, so
 * OnTriggerEnter() starts the next one. Independently, FixedUpdate() compares the car's local
 * position with the three points and asks for a door swing on each change.
 */
#include "world/ElevatorScript.h"

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "world/DoorRotationLite.h"

using namespace bz;


BZ_COMPONENT(ElevatorScript) {
  t.field("Elevator", &ElevatorScript::Elevator);
  t.field("FirstPoint", &ElevatorScript::FirstPoint);
  t.field("SecondPoint", &ElevatorScript::SecondPoint);
  t.field("ThirdPoint", &ElevatorScript::ThirdPoint);
  t.field("Door1", &ElevatorScript::Door1);
  t.field("Door2", &ElevatorScript::Door2);
  t.field("Door3", &ElevatorScript::Door3);
  t.field("animationTime", &ElevatorScript::animationTime);
  t.field("PointCheck", &ElevatorScript::PointCheck);
  t.field("movementType", &ElevatorScript::movementType);
  t.field("firstPointCheck", &ElevatorScript::firstPointCheck);
  t.field("secondPointCheck", &ElevatorScript::secondPointCheck);
  t.field("thirdPointCheck", &ElevatorScript::thirdPointCheck);
  t.op("PerformAction", &ElevatorScript::PerformAction);
  t.op("TripTimer", &ElevatorScript::TripTimer);
}

void ElevatorScript::Start() {
  tweenArgs["position"] = FirstPoint;
  tweenArgs["time"] = animationTime;
  // Local, to match the localPosition() that checkFloor() compares with the same points.
  tweenArgs["islocal"] = true;
  aSource = gameObject()->getComponent<AudioSource>();
  startCoroutine(TripTimer());
}

Routine ElevatorScript::TripTimer() {
  // Taken before the wait, so the redraw below rejects the floor that was current when the timer
  // began.
  const int previous = PointCheck;
  co_await WaitForSeconds(20.0f);
  do PointCheck = Random::range(1, 4);
  while (PointCheck == previous);
  PerformAction();
}

void ElevatorScript::PerformAction() {
  if (aSource) aSource->play();
  if (PointCheck == 3) tweenArgs["position"] = ThirdPoint;
  else if (PointCheck == 2) tweenArgs["position"] = SecondPoint;
  else if (PointCheck == 1) tweenArgs["position"] = FirstPoint;
  if (movementType == MovementType::Rotate) Tween::rotateTo(gameObject(), tweenArgs);
  else Tween::moveTo(gameObject(), tweenArgs);
}

void ElevatorScript::OnTriggerEnter(Collider* other) {
  if (other && other->compareTag("WayPoint1")) startCoroutine(TripTimer());
}

void ElevatorScript::checkFloor(const Vec3& point, GameObject* door, bool& away) {
  const Vec3 d = Elevator->transform().localPosition() - point;
  // Squared distance: 1e-10 means within 0.00001 units of the floor point.
  const bool here = glm::dot(d, d) < 1e-10f;
  auto* swing = door ? door->getComponent<DoorRotationLite>() : nullptr;
  // The flags are true by default, so a car that begins at a point counts as arriving on the first
  // step and swings that door; while it rests there, here and away differ and nothing happens.
  if (here == away) {   // arrived (here while marked away) or left (gone while marked here)
    if (swing && !swing->RotationPending) startCoroutine(swing->Move());
    away = !here;
  }
}

void ElevatorScript::FixedUpdate() {
  if (!Elevator) return;
  checkFloor(FirstPoint, Door1, firstPointCheck);
  checkFloor(SecondPoint, Door2, secondPointCheck);
  checkFloor(ThirdPoint, Door3, thirdPointCheck);
}
