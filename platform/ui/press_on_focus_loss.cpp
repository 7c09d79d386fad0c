/*
 * A static object adds one lifecycle listener that raises a shared counter, and each component
 * compares that counter with the value it last saw, so several losses between two updates give a
 * single press.
 */
#include "platform/ui/press_on_focus_loss.h"

#include "platform/app/app.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"

namespace bz {

namespace {
uint32_t gLosses = 0;
struct Listen {
  Listen() {
    App::addLifecycleListener([](AppEvent e) {
      if (e == AppEvent::FocusLost || e == AppEvent::Paused || e == AppEvent::GamepadLost) ++gLosses;
    });
  }
} gListen;
}  // namespace

uint32_t PressOnFocusLoss::losses() { return gLosses; }

// A loss from before the button was shown is not its to answer.
void PressOnFocusLoss::OnEnable() { seen_ = gLosses; }

void PressOnFocusLoss::Update() {
  if (seen_ == gLosses) return;
  // Marked as seen before the checks: a loss that comes while the button cannot be pressed is
  // dropped, not answered later.
  seen_ = gLosses;
  auto* b = gameObject()->getComponent<Button>();
  if (!b || !b->isInteractable() || Time::timeScale() <= 0.0f) return;
  for (GameObject* o : notWhileShown)
    if (o && o->activeInHierarchy()) return;
  b->onDown.invoke();
  b->onUp.invoke();
  b->onClick.invoke();
}

BZ_COMPONENT(PressOnFocusLoss) { t.field("notWhileShown", &PressOnFocusLoss::notWhileShown); }

}  // namespace bz
