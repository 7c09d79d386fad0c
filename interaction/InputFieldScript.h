#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace bz {
class AudioSource;
class InputField;
class ScreenKeyboard;
class Text;
}  // namespace bz
class DetectObjectThroughRayCast;

// The password panel of the main door's third lock. One of the editor-set passwords is drawn
// when the panel first starts; typing it (in any letter case) opens the lock.
class InputFieldScript : public bz::Component {
 public:
  std::vector<std::string> Password;
  int value = 0;
  bz::Text* txt = nullptr;
  // The panel's input field: what the player has typed.
  bz::InputField* userTypedText = nullptr;
  bz::AudioSource* Audio = nullptr;
  bz::ScreenKeyboard* KeyboardInput = nullptr;
  DetectObjectThroughRayCast* detectObjectThroughRayCast = nullptr;

  void Start() override;
  void OpenKeyBoard();
  void compareStringFunction();
  // The panel's back button: hides what the lock showed, and the keyboard typing into it.
  void ClosePanel();
  // The password chosen for this scene ("" while none can be chosen).
  const std::string& chosenPassword() const;
};
