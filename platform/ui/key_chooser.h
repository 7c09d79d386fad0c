#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace bz {

class Text;

// A button that sets the desktop key of one of the player's key actions ("pickUp"). Pressed, it
// waits for the next key, its label saying so, while the menus leave the keys alone; that key
// becomes the action's, and an action that had it takes this one's old key in exchange. The
// back key (Escape, the gamepad's Back or B) gives up waiting; gamepad buttons are not keys to
// choose.
class KeyChooser : public Component {
 public:
  std::string action;
  Text* label = nullptr;   // shows the action's key
  std::string waitingText = "Press a key";
  bool waiting = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void Choose();   // starts waiting

  // A key's name as a label shows it: "F", "Space", "Left Shift".
  static std::string shownName(const std::string& key);

 private:
  void stop();
  void show();
  int action_ = -1;
  uint32_t seen_ = 0;
};

}  // namespace bz
