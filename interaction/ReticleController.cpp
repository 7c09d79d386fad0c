/*
 * Swaps the crosshair between two icons that are looked up by object name at start; ShowIcon then
 * turns one on and the other off, passing over an icon that was not found.
 */
#include "interaction/ReticleController.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(ReticleController) {
  t.field("defaultIcon", &ReticleController::defaultIcon);
  t.field("interactIcon", &ReticleController::interactIcon);
  t.op("ShowIcon", &ReticleController::ShowIcon);
}

namespace {
// By name, hidden objects too: the interact icon is usually hidden when the scene starts.
GameObject* findNamed(const char* name) {
  GameObject* found = nullptr;
  // Returning true goes on to the next object and false ends the visit, so the first live match
  // wins and no match gives null.
  World::get().visit([&](GameObject* o) {
    if (o->name != name || o->isDestroyed()) return true;
    found = o;
    return false;
  });
  return found;
}
}  // namespace

void ReticleController::Start() {
  defaultIcon = findNamed("DefaultIcon");
  interactIcon = findNamed("InteractIcon");
  if (interactIcon) interactIcon->setActive(false);
}

void ReticleController::ShowIcon(bool isInteractIcon) {
  if (defaultIcon) defaultIcon->setActive(!isInteractIcon);
  if (interactIcon) interactIcon->setActive(isInteractIcon);
}
