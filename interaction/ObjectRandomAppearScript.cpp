/*
 * Gathers the tagged points at start and passes them, with the templates and usedValues, to the
 * placing routine of BatteryandOilSpawnScript.
 */
#include "interaction/ObjectRandomAppearScript.h"

#include "interaction/BatteryandOilSpawnScript.h"
#include "platform/core/game_object.h"
#include "platform/data/scene_loader.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(ObjectRandomAppearScript) {
  t.field("RandomSpawnPoints", &ObjectRandomAppearScript::RandomSpawnPoints);
  t.field("AllObjectsAppear", &ObjectRandomAppearScript::AllObjectsAppear);
  t.field("usedValues", &ObjectRandomAppearScript::usedValues);
}

void ObjectRandomAppearScript::Start() {
  // Replaces whatever points the scene had set in this list.
  RandomSpawnPoints = GameObject::findGameObjectsWithTag("RandomPoints");
  BatteryandOilSpawnScript::SpawnAtRandomPoints(*this, RandomSpawnPoints, AllObjectsAppear, usedValues);
}
