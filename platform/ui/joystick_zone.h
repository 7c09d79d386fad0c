#pragma once
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace bz {

class Joystick;

// The ground of a floating stick: while the player's joystick mode is floating, a finger that
// comes down anywhere on this (invisible) image brings the stick under it and steers it, and
// on release the stick goes back to where it rests. In the fixed mode, or while the stick is
// put away (its image takes no touches), the zone lets touches through to what lies beneath.
class JoystickZone : public Component, public PointerHandler {
 public:
  Joystick* joystick = nullptr;

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 private:
  bool catches() const;
  int pointerId_ = -1;
};

}  // namespace bz
