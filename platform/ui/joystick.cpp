/*
 * Turns one captured pointer into two axis values and a knob offset. OnPointerDown stores the
 * pointer's id, OnDrag steers again for that id alone, and OnPointerUp or OnDisable releases it,
 * writing zero to both axes. floatTo has to run before the press that it serves, because steering
 * measures from wherever the rectangle is at that moment.
 */
#include "platform/ui/joystick.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"

namespace bz {

void Joystick::Awake() {
  if (!handle && transform()->childCount() > 0) handle = transform()->getChild(0)->gameObject();
}

void Joystick::OnPointerDown(const PointerEvent& e) {
  if (pointerId_ >= 0) return;   // already steered by another finger
  pointerId_ = e.pointerId;
  steer(e.position);
}

void Joystick::OnDrag(const PointerEvent& e) {
  if (e.pointerId == pointerId_) steer(e.position);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
  if (e.pointerId == pointerId_) release();
}

void Joystick::OnDisable() {
  release();
  returnHome();
}

void Joystick::floatTo(Vec2 pos) {
  auto* rt = gameObject()->getComponent<RectTransform>();
  if (!rt || rt->sizeDelta.x <= 0.0f) return;
  // Only the first move saves the resting place; a second one before returnHome would store a
  // displaced position as home.
  if (!floating_) home_ = rt->anchoredPosition;
  floating_ = true;
  // Pixels per layout unit: 300 pixels across a sizeDelta of 200 gives 1.5, so a move of 30 pixels
  // adds 20 to anchoredPosition.
  const float pxPerUnit = rt->rect_.z / rt->sizeDelta.x;
  if (pxPerUnit <= 0.0f) return;
  const Vec2 by = pos - rt->screenCenter();
  rt->anchoredPosition += by / pxPerUnit;
  // This frame's layout is done: the rectangle moves now, so the first steer sees the new centre.
  rt->rect_.x += by.x;
  rt->rect_.y += by.y;
}

void Joystick::returnHome() {
  if (!floating_) return;
  floating_ = false;
  if (auto* rt = gameObject()->getComponent<RectTransform>()) rt->anchoredPosition = home_;
}

void Joystick::steer(Vec2 pos) {
  auto* rt = gameObject()->getComponent<RectTransform>();
  if (!rt) return;
  const Vec4 r = rt->screenRect();
  // The floor of 1 keeps the division below finite when the rectangle has no size.
  const Vec2 radius{std::max(1.0f, r.z * 0.5f), std::max(1.0f, r.w * 0.5f)};
  Vec2 d = (pos - Vec2(r.x, r.y) - radius) / radius;
  const float len = glm::length(d);
  // Past the rim the direction is kept and the length cut to 1: (3, 4) becomes (0.6, 0.8).
  if (len > 1.0f) d /= len;
  if (len < deadZone) d = Vec2(0, 0);
  value_ = d;
  Input::setAxis(horizontalAxis, Input::Source::Joystick, d.x);
  Input::setAxis(verticalAxis, Input::Source::Joystick, d.y);
  if (handle)
    if (auto* k = handle->getComponent<RectTransform>()) k->anchoredPosition = d * rt->sizeDelta * 0.5f * handleRange;
}

void Joystick::release() {
  if (pointerId_ < 0 && value_ == Vec2(0, 0)) return;
  pointerId_ = -1;
  value_ = Vec2(0, 0);
  Input::setAxis(horizontalAxis, Input::Source::Joystick, 0.0f);
  Input::setAxis(verticalAxis, Input::Source::Joystick, 0.0f);
  if (handle)
    if (auto* k = handle->getComponent<RectTransform>()) k->anchoredPosition = Vec2(0, 0);
}

void Joystick::LateUpdate() {
  // The game hides the stick by fading its image (getting into the car): the knob goes with it.
  auto* img = gameObject()->getComponent<Image>();
  if (!img || !handle) return;
  if (auto* knob = handle->getComponent<Image>()) knob->color.a = img->color.a;
}

BZ_COMPONENT(Joystick) {
  t.field("handle", &Joystick::handle);
  t.field("handleRange", &Joystick::handleRange);
  t.field("deadZone", &Joystick::deadZone);
  t.field("horizontalAxis", &Joystick::horizontalAxis);
  t.field("verticalAxis", &Joystick::verticalAxis);
}

}  // namespace bz
