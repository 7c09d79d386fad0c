#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace bz { class GameObject; class Prefab; }

// Puts the battery and the fuel can (or whatever templates it is given) at random points of
// its own list when the level starts, never two on one point.
class BatteryandOilSpawnScript : public bz::Component {
 public:
  std::vector<bz::GameObject*> RandomSpawnPoints;
  std::vector<bz::Prefab*> AllObjectsAppear;
  std::vector<int32_t> usedValues;

  void Start() override;

  // One copy of each template, in order, at a point not taken yet; the copies go under
  // `owner` so they leave with the level that placed them. With fewer points than templates
  // the templates left over are not placed (logged).
  static void SpawnAtRandomPoints(bz::Component& owner, const std::vector<bz::GameObject*>& points,
                                  const std::vector<bz::Prefab*>& templates, std::vector<int32_t>& used);
};
