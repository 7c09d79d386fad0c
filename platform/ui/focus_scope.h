#pragma once
#include "platform/core/component.h"

namespace bz {

class Button;
class Selectable;

// The controls of a screen without dialogues (a menu): the keyboard and gamepad move a
// highlighted focus among the interactable controls under this object, and the back key presses
// `backButton`. With `navigate` off only the back key is handled (the game-play screen, where
// the arrows walk).
class FocusScope : public Component {
 public:
  bool navigate = true;
  Button* backButton = nullptr;
  Selectable* firstSelected = nullptr;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace bz
