#include "interaction/FixedTouchField.h"

#include "platform/core/registry.h"
#include "platform/input/input.h"

using namespace bz;

BZ_COMPONENT(FixedTouchField) {
  t.field("speed", &FixedTouchField::speed);
  t.field("TouchDist", &FixedTouchField::TouchDist);
  t.field("PointerOld", &FixedTouchField::PointerOld);
  t.field("PointerId", &FixedTouchField::PointerId);
  t.field("Pressed", &FixedTouchField::Pressed);
}

void FixedTouchField::OnPointerDown(const PointerEvent& e) {
  Pressed = true;
  PointerId = e.pointerId;
  PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const PointerEvent&) { Pressed = false; }

void FixedTouchField::Update() {
  if (!Pressed) {
    TouchDist = Vec2(0, 0);
    return;
  }
  // The finger that went down here, found by its id: touch ids are not list positions (the
  // joystick's finger may come and go before it), and a lost finger falls back to the mouse.
  Vec2 p = Input::mousePosition();
  for (int i = 0, n = Input::touchCount(); i < n; ++i)
    if (Input::getTouch(i).fingerId == PointerId) { p = Input::getTouch(i).position; break; }
  TouchDist = (p - PointerOld) * speed;
  PointerOld = p;
}
