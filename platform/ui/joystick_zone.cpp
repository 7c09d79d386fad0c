/*
 * Passes a pointer that lands on the zone to the stick: floatTo, then OnPointerDown, so steering
 * starts from the moved centre, and at the end OnPointerUp, then returnHome. Both Update and
 * OnPointerDown ask catches(), so a press is checked against the settings of that moment.
 */
#include "platform/ui/joystick_zone.h"

#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/joystick.h"

namespace bz {

bool JoystickZone::catches() const {
  if (!joystick || !joystick->isActiveAndEnabled() || PlayerSettings::current().joystickMode != JoystickMode::Floating) return false;
  const auto* stick = joystick->gameObject()->getComponent<Graphic>();
  return !stick || stick->raycastTarget;
}

void JoystickZone::Update() {
  // Touches reach the zone only while it has a stick to float; the look field gets them otherwise.
  if (auto* g = gameObject()->getComponent<Graphic>()) g->raycastTarget = catches();
}

void JoystickZone::OnPointerDown(const PointerEvent& e) {
  // A stick already held by a direct touch is not pulled to a second finger.
  if (pointerId_ >= 0 || !catches() || joystick->held()) return;
  pointerId_ = e.pointerId;
  joystick->floatTo(e.position);
  joystick->OnPointerDown(e);
}

void JoystickZone::OnDrag(const PointerEvent& e) {
  if (e.pointerId == pointerId_ && joystick) joystick->OnDrag(e);
}

void JoystickZone::OnPointerUp(const PointerEvent& e) {
  if (e.pointerId != pointerId_) return;
  pointerId_ = -1;
  if (!joystick) return;
  joystick->OnPointerUp(e);
  joystick->returnHome();
}

void JoystickZone::OnDisable() {
  if (pointerId_ < 0) return;
  // The stick's OnPointerUp reads just the id, so that is all this event carries.
  PointerEvent up;
  up.pointerId = pointerId_;
  pointerId_ = -1;
  if (joystick) {
    joystick->OnPointerUp(up);
    joystick->returnHome();
  }
}

BZ_COMPONENT(JoystickZone) { t.field("joystick", &JoystickZone::joystick); }

}  // namespace bz
