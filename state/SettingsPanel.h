#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz {
class Button;
class Graphic;
}  // namespace bz

// The player's settings, a dialogue of the main menu and of the pause panel: one page per tab,
// the controls on each bound to a setting (SettingControl, KeyChooser), every change in force at
// once. Closing it writes the settings and shows `returnTo` again (the pause panel it was opened
// from). The calibration marks are drawn through the player's brightness as the 3D picture is.
class SettingsPanel : public bz::Component {
 public:
  std::vector<bz::GameObject*> pages;
  std::vector<bz::Button*> tabs;
  bz::GameObject* returnTo = nullptr;
  std::vector<bz::Graphic*> calibrationMarks;
  bz::Color tabColor{0.12f, 0.09f, 0.08f, 0.95f};
  bz::Color selectedTabColor{0.20f, 0.05f, 0.04f, 0.95f};
  int32_t page = 0;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void ShowPage(int32_t index);
  void Close();
  void DefaultKeys();

 private:
  std::vector<float> markLevels_;   // each mark's own grey, before the brightness
};
