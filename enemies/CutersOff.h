#pragma once
#include <vector>

#include "platform/core/component.h"

// On a tool's object: the first time any tool is shown, the tools hint pauses the game; hiding
// the tool puts its trigger volumes and the hands away.
class CutersOff : public bz::Component {
 public:
  std::vector<bz::GameObject*> CutterCollider;
  bz::GameObject* Hands = nullptr;
  bz::GameObject* ToolsHintWeapon = nullptr;
  static bool toolspanel_;   // the hint has been shown since the application started

  void OnEnable() override;
  void OnDisable() override;
  void Panel_Off();
};
