#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui.h"

namespace bz {

// The on-screen walking stick: a pointer handler on an image. The touch that went down on it
// steers the "Horizontal" and "Vertical" axes (joystick source) by its offset from the image's
// centre, a full radius giving 1; other touches are left alone (the look field has them). The
// knob child follows the finger; on release both return to the centre.
class Joystick : public Component, public PointerHandler {
 public:
  GameObject* handle = nullptr;   // the knob; the first child when not set
  float handleRange = 1.0f;       // share of the radius the knob may travel
  float deadZone = 0.0f;          // offsets below this share of the radius count as none
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  Vec2 value() const { return value_; }
  bool held() const { return pointerId_ >= 0; }

  // A floating stick (the player's joystick mode, see JoystickZone) comes to the finger: its
  // centre moves under `screenPos` until returnHome puts it back where it rests.
  void floatTo(Vec2 screenPos);
  void returnHome();
  bool floating() const { return floating_; }

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 private:
  void steer(Vec2 screenPos);
  void release();
  int pointerId_ = -1;
  Vec2 value_{0, 0};
  bool floating_ = false;
  Vec2 home_{0, 0};   // anchoredPosition while resting
};

}  // namespace bz
