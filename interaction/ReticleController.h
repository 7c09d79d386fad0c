#pragma once
#include "platform/core/component.h"

// The crosshair: the default icon, or the interact icon while something usable is in front.
class ReticleController : public bz::Component {
 public:
  bz::GameObject* defaultIcon = nullptr;
  bz::GameObject* interactIcon = nullptr;

  void Start() override;
  void ShowIcon(bool isInteractIcon);
};
