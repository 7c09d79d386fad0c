#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace bz {

// Presses the button on its object from keys: a gamepad face button or a desktop key acts
// like a finger on the control while it is shown and interactable. Down sends the button's
// down event, up sends its up event and the click, so held buttons work too.
class KeyBinding : public Component {
 public:
  std::vector<std::string> keys;   // e.g. ["gamepad_a", "e"]
  void Update() override;
  void OnDisable() override;

 private:
  bool held_ = false;
};

}  // namespace bz
