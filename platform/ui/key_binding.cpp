#include "platform/ui/key_binding.h"

#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace bz {

void KeyBinding::Start() {
  action_ = -1;
  if (action.empty()) return;
  for (size_t i = 0; i < kKeyActionCount; ++i)
    if (action == PlayerSettings::actionName(KeyAction(i))) action_ = int(i);
  if (action_ < 0) logWarning(gameObject()->path() + ": KeyBinding.action: no key action \"" + action + "\"; the listed keys answer");
}

void KeyBinding::Update() {
  auto* button = gameObject()->getComponent<Button>();
  if (!button) return;
  bool down = false, up = false;
  for (const std::string& k : keys) {
    if (action_ >= 0 && k.rfind("gamepad_", 0) != 0) continue;   // the player's key answers instead
    down |= Input::getKeyDown(k);
    up |= Input::getKeyUp(k);
  }
  if (action_ >= 0) {
    const std::string& k = PlayerSettings::current().keys[size_t(action_)];
    down |= Input::getKeyDown(k);
    up |= Input::getKeyUp(k);
  }
  // Behind a dialogue a key is not heard, as a finger there would not be; while the player
  // types, keys are letters (a "p" in a password does not pause the game).
  UiSystem* ui = World::get().system<UiSystem>();
  if (down && !held_ && button->isInteractable() && (!ui || (ui->acceptsInput(gameObject()) && !ui->typing()))) {
    held_ = true;
    button->pressed_ = true;
    button->onDown.invoke();
  }
  if (up && held_) {
    held_ = false;
    button->pressed_ = false;
    button->onUp.invoke();
    if (button->isInteractable() && gameObject()->activeInHierarchy()) button->onClick.invoke();
  }
}

void KeyBinding::OnDisable() {
  // A button hidden while its key is held lets go without a click, as a finger sliding off would.
  if (!held_) return;
  held_ = false;
  if (auto* button = gameObject()->getComponent<Button>()) {
    button->pressed_ = false;
    button->onUp.invoke();
  }
}

BZ_COMPONENT(KeyBinding) {
  t.field("keys", &KeyBinding::keys);
  t.field("action", &KeyBinding::action);
}

}  // namespace bz
