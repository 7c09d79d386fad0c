/*
 * Moves the level's existing drink to one randomly drawn place; with no drink set or an empty list
 * it stays where the scene put it.
 */
#include "interaction/DrinkSpawnScript.h"

#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(DrinkSpawnScript) {
  t.field("Location", &DrinkSpawnScript::Location);
  t.field("Drink", &DrinkSpawnScript::Drink);
}

void DrinkSpawnScript::Start() {
  if (!Drink || Location.empty()) return;
  Transform* at = Location[size_t(Random::range(0, int(Location.size())))];
  if (at) Drink->setPosition(at->position());
}
