/*
 * Runs a small waiting state around one entry of the player's keys. Start turns the action name
 * into an index; a click reaches Choose, which makes this chooser the UI system's key capture;
 * Update then reads the keys going down until one is accepted or a back key cancels. Both endings
 * go through stop, which gives up the capture and restores the label.
 */
#include "platform/ui/key_chooser.h"

#include <cctype>

#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace bz {

// Raises a to z at the start or after a space and nothing else, so "gamepad_x" would give
// "Gamepad_x".
std::string KeyChooser::shownName(const std::string& key) {
  std::string out = key;
  bool start = true;
  for (char& c : out) {
    if (start && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    start = c == ' ';
  }
  return out;
}

void KeyChooser::Awake() {
  if (auto* b = gameObject()->getComponent<Button>()) b->onClick.addListener([this] { Choose(); });
}

void KeyChooser::Start() {
  action_ = -1;
  for (size_t i = 0; i < kKeyActionCount; ++i)
    if (action == PlayerSettings::actionName(KeyAction(i))) action_ = int(i);
  if (action_ < 0) logWarning(gameObject()->path() + ": KeyChooser.action: no key action \"" + action + "\"");
  show();
}

void KeyChooser::Choose() {
  // Update uses action_ as an index while waiting, so an unknown action must not start the wait.
  if (action_ < 0 || waiting) return;
  waiting = true;
  if (auto* ui = World::get().system<UiSystem>()) ui->setKeyCapture(this);
  if (label) label->text = waitingText;
}

void KeyChooser::stop() {
  if (!waiting) return;
  waiting = false;
  // If another chooser has taken the capture since, it keeps it.
  if (auto* ui = World::get().system<UiSystem>(); ui && ui->keyCapture() == this) ui->setKeyCapture(nullptr);
  show();
}

void KeyChooser::show() {
  seen_ = PlayerSettings::revision();
  if (label && action_ >= 0 && !waiting) label->text = shownName(PlayerSettings::current().keys[size_t(action_)]);
}

void KeyChooser::OnDisable() { stop(); }

void KeyChooser::Update() {
  if (!waiting) {
    if (seen_ != PlayerSettings::revision()) show();
    return;
  }
  for (const std::string& k : Input::keysDown()) {
    if (k == "escape" || k == "gamepad_back" || k == "gamepad_b") {
      stop();
      return;
    }
    if (!PlayerSettings::validKeyName(k)) continue;
    PlayerSettings next = PlayerSettings::current();
    std::string& mine = next.keys[size_t(action_)];
    // The old key is handed over before mine is overwritten: with e, f, q, choosing f for the
    // first gives f, e, q.
    for (std::string& other : next.keys)
      if (&other != &mine && other == k) other = mine;   // the two swap
    mine = k;
    PlayerSettings::set(next);
    stop();
    return;
  }
}

BZ_COMPONENT(KeyChooser) {
  t.field("action", &KeyChooser::action);
  t.field("label", &KeyChooser::label);
  t.field("waitingText", &KeyChooser::waitingText);
  t.field("waiting", &KeyChooser::waiting);
  t.op("Choose", &KeyChooser::Choose);
}

}  // namespace bz
