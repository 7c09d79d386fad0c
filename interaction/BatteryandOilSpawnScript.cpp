/*
 * Gives each template a random point that no other has taken and makes a copy of it there, noting
 * the drawn index in used. Start runs this on the component's own lists; the work is in a static
 * method, so another component can pass its own.
 */
#include "interaction/BatteryandOilSpawnScript.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(BatteryandOilSpawnScript) {
  t.field("RandomSpawnPoints", &BatteryandOilSpawnScript::RandomSpawnPoints);
  t.field("AllObjectsAppear", &BatteryandOilSpawnScript::AllObjectsAppear);
  t.field("usedValues", &BatteryandOilSpawnScript::usedValues);
}

void BatteryandOilSpawnScript::Start() { SpawnAtRandomPoints(*this, RandomSpawnPoints, AllObjectsAppear, usedValues); }

void BatteryandOilSpawnScript::SpawnAtRandomPoints(Component& owner, const std::vector<GameObject*>& points,
                                                   const std::vector<Prefab*>& templates, std::vector<int32_t>& used) {
  const int32_t count = int32_t(points.size());
  for (size_t i = 0; i < templates.size(); ++i) {
    // Drawing again until a free point comes up never ends once every point is taken.
    if (int32_t(used.size()) >= count) {
      logError(owner.gameObject()->path() + ": " + std::to_string(templates.size() - i) +
               " template(s) left without a free spawn point");
      return;
    }
    int32_t index = 0;
    // Draws from 0 to count - 1 until the index is new: with 3 points and 0 and 2 taken, it
    // repeats until 1 comes up. Indexes already in used on entry count as taken too.
    do {
      index = Random::range(0, count);
    } while (std::find(used.begin(), used.end(), index) != used.end());
    // Noted before the null check, so an empty template or point still uses up its index.
    used.push_back(index);
    GameObject* point = points[size_t(index)];
    if (!templates[i] || !point) {
      logError(owner.gameObject()->path() + ": empty template or spawn point at " + std::to_string(i));
      continue;
    }
    const Transform& at = point->transform();
    instantiate(*templates[i], at.position(), at.rotation(), owner.transform());
  }
}
