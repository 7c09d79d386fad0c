/*
 * Draws one password from a list, checks the player's entry against it and records the opened lock
 * in the saved progress. Start loads the progress and makes the draw, OpenKeyBoard prepares an
 * empty entry, and compareStringFunction either shows an error or closes the panel and has the
 * locks checked again.
 */
#include "interaction/InputFieldScript.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "interaction/DetectObjectThroughRayCast.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/ui/ui.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

using namespace bz;

BZ_COMPONENT(InputFieldScript) {
  t.field("Password", &InputFieldScript::Password);
  t.field("value", &InputFieldScript::value);
  t.field("txt", &InputFieldScript::txt);
  t.field("userTypedText", &InputFieldScript::userTypedText);
  t.field("Audio", &InputFieldScript::Audio);
  t.field("KeyboardInput", &InputFieldScript::KeyboardInput);
  t.field("detectObjectThroughRayCast", &InputFieldScript::detectObjectThroughRayCast);
  t.op("OpenKeyBoard", &InputFieldScript::OpenKeyBoard);
  t.op("compareStringFunction", &InputFieldScript::compareStringFunction);
  t.op("ClosePanel", &InputFieldScript::ClosePanel);
}

namespace {
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal takes b's length on trust and would read past
  // a shorter b. The unsigned char parameters matter too: tolower is undefined for negative char
  // values. "Raven" and "rAVEN" match.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}
}  // namespace

void InputFieldScript::Start() {
  // A fresh object replaces the old one before loading, so pointers into the previous SaveData
  // must not be kept across this call.
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  if (txt) txt->text.clear();
  value = Password.empty() ? 0 : Random::range(0, int(Password.size()));
}

const std::string& InputFieldScript::chosenPassword() const {
  // Static because the function returns a reference; a local string would be gone by the time the
  // caller reads it.
  static const std::string none;
  return value >= 0 && value < int(Password.size()) ? Password[size_t(value)] : none;
}

void InputFieldScript::OpenKeyBoard() {
  if (userTypedText) userTypedText->setText("");
  KeyboardInput = ScreenKeyboard::open("", userTypedText);
  detectObjectThroughRayCast = findObjectOfType<DetectObjectThroughRayCast>();
}

void InputFieldScript::compareStringFunction() {
  const std::string typed = userTypedText ? userTypedText->text : std::string();
  log("userTypedText.text " + typed);
  const std::string& password = chosenPassword();
  // A panel without passwords opens for nothing: an empty entry is never right.
  if (password.empty() || !sameIgnoringCase(typed, password)) {
    if (txt) txt->text = "Wrong Password...";
    return;
  }
  if (Audio) Audio->play();
  // The keyboard was opened for this panel; it goes with it.
  if (KeyboardInput && ScreenKeyboard::visible()) ScreenKeyboard::hide();
  gameObject()->setActive(false);
  // The flag is set before both the save and ThreeLockCheck, so each of them runs with this lock
  // already open.
  SaveData::Instance->PasswordLockUnlock = true;
  SaveLoad::SaveProgress();
  if (!detectObjectThroughRayCast) detectObjectThroughRayCast = findObjectOfType<DetectObjectThroughRayCast>();
  if (detectObjectThroughRayCast) detectObjectThroughRayCast->ThreeLockCheck();
}

// Hides the children only and leaves the panel object itself active, unlike a correct entry, which
// switches off the whole object.
void InputFieldScript::ClosePanel() {
  if (KeyboardInput && ScreenKeyboard::visible()) ScreenKeyboard::hide();
  for (Transform* child : transform()->children()) child->gameObject()->setActive(false);
}
