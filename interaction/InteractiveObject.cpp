/*
 * Moves or turns an object between its open and closed pose with a tween and plays its sound on
 * each use. Start fills in the arguments that stay the same; PerformAction replaces the target
 * each time.
 */
#include "interaction/InteractiveObject.h"

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace bz;


BZ_COMPONENT(InteractiveObject) {
  t.field("openPosition", &InteractiveObject::openPosition);
  t.field("closedPosition", &InteractiveObject::closedPosition);
  t.field("animationTime", &InteractiveObject::animationTime);
  t.field("isOpen", &InteractiveObject::isOpen);
  t.field("movementType", &InteractiveObject::movementType);
  t.field("tweenArgs", &InteractiveObject::tweenArgs);
  t.field("aSource", &InteractiveObject::aSource);
  t.op("PerformAction", &InteractiveObject::PerformAction);
}

void InteractiveObject::Start() {
  tweenArgs["position"] = openPosition;
  tweenArgs["time"] = animationTime;
  tweenArgs["islocal"] = true;
  aSource = gameObject()->getComponent<AudioSource>();
}

void InteractiveObject::PerformAction() {
  if (aSource) aSource->play();
  // A closed drawer heads for openPosition, and the next use sends it to closedPosition.
  const Vec3 target = isOpen ? closedPosition : openPosition;
  tweenArgs["position"] = target;
  tweenArgs["rotation"] = target;
  // Flipped when the move begins, so isOpen tells where the object is heading, not whether it has
  // arrived.
  isOpen = !isOpen;
  // A new tween replaces a running one, so a second use reverses from where the drawer is.
  if (movementType == MovementType::Slide) Tween::moveTo(gameObject(), tweenArgs);
  else Tween::rotateTo(gameObject(), tweenArgs);
}
