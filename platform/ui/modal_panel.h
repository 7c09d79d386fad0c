#pragma once
#include "platform/core/component.h"

namespace bz {

class Button;
class Selectable;

// A dialogue panel. While one is shown nothing beneath it takes input (touches, key bindings,
// the player's keyboard and gamepad axes), what is drawn beneath is dimmed, and the keyboard
// and gamepad move a highlighted focus among its controls. Only one is shown at a time: showing
// another hides the one that was up.
class ModalPanel : public Component {
 public:
  bool dim = true;
  float dimAlpha = 0.6f;
  Button* cancelButton = nullptr;      // pressed by the back key (Escape, gamepad Back or B)
  bool closeOnBack = false;            // without a cancel button: the back key hides the panel
  Selectable* firstSelected = nullptr; // focused when the panel appears (default: top-left control)

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace bz
