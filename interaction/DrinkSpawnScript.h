#pragma once
#include <vector>

#include "platform/core/component.h"

namespace bz { class Transform; }

// Puts the level's drink at one of its possible places when the level starts.
class DrinkSpawnScript : public bz::Component {
 public:
  std::vector<bz::Transform*> Location;
  bz::Transform* Drink = nullptr;

  void Start() override;
};
