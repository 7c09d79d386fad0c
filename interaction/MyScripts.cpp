/*
 * Overwrites the controller's look axis with the touch field's current delta each frame; zero is
 * copied too, so a released field clears the axis.
 */
#include "interaction/MyScripts.h"

#include "interaction/FixedTouchField.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/character_controller.h"

using namespace bz;

BZ_COMPONENT(MyScripts) { t.field("TouchField", &MyScripts::TouchField); }

void MyScripts::Update() {
  if (!TouchField) return;
  if (auto* c = gameObject()->getComponent<CharacterController>()) c->lookAxis = TouchField->TouchDist;
}
