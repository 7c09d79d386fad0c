#pragma once
#include "platform/core/component.h"

// Keeps its object facing the target (the cut-down body faces the player while it stands).
class lookingtoplayer : public bz::Component {
 public:
  bz::Transform* target = nullptr;
  void Update() override;
};
