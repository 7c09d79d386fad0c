#pragma once
#include "platform/core/component.h"

namespace bz { class GameObject; class Image; }

// The fuel panel's gauge: it fills in 2 s while the panel is up, then offers the fill button.
// It is never emptied, so the panel shown again offers the button at once.
class FuelFillBarScript : public bz::Component {
 public:
  bz::Image* BarImage = nullptr;
  bz::GameObject* FillButton = nullptr;

  void Update() override;
};
