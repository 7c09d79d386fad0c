/*
 * Switches the player and the controls on and the opening camera off, skipping whichever of them
 * is unset.
 */
#include "world/StartGameCameraScript.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(StartGameCameraScript) {
  t.field("Camera", &StartGameCameraScript::Camera);
  t.field("Player", &StartGameCameraScript::Player);
  t.field("Canvas", &StartGameCameraScript::Canvas);
  t.op("GameStartFunction", &StartGameCameraScript::GameStartFunction);
}

void StartGameCameraScript::GameStartFunction() {
  if (Player) Player->setActive(true);
  if (Canvas) Canvas->setActive(true);
  if (Camera) Camera->setActive(false);
  // Comes last, since it removes this component's own object and with it the chance of a second
  // handover.
  destroy(gameObject());
}
