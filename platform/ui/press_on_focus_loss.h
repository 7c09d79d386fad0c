#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace bz {

class GameObject;

// Presses the button on its object, as a finger would, when the window loses focus, the app
// goes to the background or the gamepad goes away: the game-play screen's pause button carries
// it, so play never goes on unseen. It presses only while the button is shown and interactable
// and game time runs (a game already held stays as it is), and not while one of `notWhileShown`
// is up (a night's outcome, which the pause panel must not replace, or a loading screen).
class PressOnFocusLoss : public Component {
 public:
  std::vector<GameObject*> notWhileShown;

  void OnEnable() override;
  void Update() override;

  // Focus losses since the process started (the app's events raise it).
  static uint32_t losses();

 private:
  uint32_t seen_ = 0;
};

}  // namespace bz
