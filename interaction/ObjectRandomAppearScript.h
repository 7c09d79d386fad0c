#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace bz { class GameObject; class Prefab; }

// Scatters its templates over the house's random points (every object tagged "RandomPoints")
// when the level starts, never two on one point.
class ObjectRandomAppearScript : public bz::Component {
 public:
  std::vector<bz::GameObject*> RandomSpawnPoints;
  std::vector<bz::Prefab*> AllObjectsAppear;
  std::vector<int32_t> usedValues;

  void Start() override;
};
