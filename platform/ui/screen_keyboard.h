#pragma once
// Our own on-screen keyboard: letters, digits, backspace and done. It appears when an input
// field takes the focus on a touch device (or when opened from code) and types into that field;
// on a desktop the physical keyboard types into the focused field instead (Input::inputString,
// backspace, return). The keyboard is a canvas of ordinary buttons, so taps reach it through
// the same pointer path as every other control.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace bz {

class InputField;
class Text;

class ScreenKeyboard : public Component {
 public:
  // Shows the keyboard (on every device) with `text` as its starting text; typing goes to the
  // focused input field, else to `into` when given, else into the keyboard's own text. Returns
  // the handle.
  static ScreenKeyboard* open(const std::string& text = "", InputField* into = nullptr);
  static ScreenKeyboard* instance();   // nullptr until first needed
  static bool visible();
  static void hide();
  // Whether focusing a field brings the keyboard up: phones and touch screens; tests and the
  // desktop can force it.
  static void setForceOnFocus(bool force);
  static bool showsOnFocus();

  std::string text;      // what was typed while no field had the focus
  bool done = false;     // "done" was pressed since it was opened

  // Presses a key as a tap would: "a".."z", "0".."9", "backspace", "done".
  void press(std::string_view key);
  // The button of a key (driver and tests tap it through the pointer path).
  GameObject* keyObject(std::string_view key) const;
  InputField* target() const;

  void OnDestroy() override;

 private:
  friend class ScreenKeyboardSystem;
  static ScreenKeyboard* create();
  void build();
  struct Key { std::string name; GameObject* object; };
  std::vector<Key> keys_;
  Text* preview_ = nullptr;
  GameObject* panel_ = nullptr;
  bool openedFromCode_ = false;
  InputField* into_ = nullptr;
};

// Desktop typing into the focused field, and showing/hiding the keyboard with the focus.
class ScreenKeyboardSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "screen_keyboard"; }
  SystemOrder order() const override { return SystemOrder::ScreenKeyboard; }
  void beginFrame() override;
};

}  // namespace bz
