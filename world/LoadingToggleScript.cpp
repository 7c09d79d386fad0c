/*
 * Mirrors this component's enabled state, inverted, onto the Loading object; an unset Loading is
 * ignored.
 */
#include "world/LoadingToggleScript.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(LoadingToggleScript) { t.field("Loading", &LoadingToggleScript::Loading); }

void LoadingToggleScript::OnEnable() {
  if (Loading) Loading->setActive(false);
}

void LoadingToggleScript::OnDisable() {
  if (Loading) Loading->setActive(true);
}
