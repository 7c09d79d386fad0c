/*
 * Shows the end panel when EndGamePanel() is called; with no EndPanel set the call does nothing.
 */
#include "world/EndCameraScript.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(EndCameraScript) {
  t.field("EndPanel", &EndCameraScript::EndPanel);
  t.op("EndGamePanel", &EndCameraScript::EndGamePanel);
}

void EndCameraScript::EndGamePanel() {
  if (EndPanel) EndPanel->setActive(true);
}
