#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace bz {

class Text;

// Binds the control on its object (a Slider, a Toggle or a Dropdown) to one of the player's
// settings by its name in the settings file ("fieldOfView"): the control shows the setting,
// also when something else changes it, and moving the control changes the setting at once.
// `valueText` reads the value times `valueScale` with `decimals` decimals and `suffix`, or for
// an on/off setting `onText` or `offText`.
class SettingControl : public Component {
 public:
  std::string setting;
  Text* valueText = nullptr;
  float valueScale = 1.0f;
  int32_t decimals = 0;
  std::string suffix;
  std::string onText = "On";
  std::string offText = "Off";

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void show();
  void changed(float v);
  uint32_t seen_ = 0;
  bool showing_ = false;
};

}  // namespace bz
