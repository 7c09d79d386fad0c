#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace bz {

// Presses the button on its object from keys: a gamepad face button or a desktop key acts
// like a finger on the control while it is shown and interactable. Down sends the button's
// down event, up sends its up event and the click, so held buttons work too.
// With an `action` ("pickUp", one of the keys the player may choose) the desktop keys listed
// give way to the player's key for that action; gamepad buttons stay as listed.
class KeyBinding : public Component {
 public:
  std::vector<std::string> keys;   // e.g. ["gamepad_a", "e"]
  std::string action;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool held_ = false;
  int action_ = -1;   // index of `action` among the player's keys, -1 none
};

}  // namespace bz
