/*
 * Turns the drag of a finger or the mouse into a look delta for each frame, and manages the tool
 * charges and their two buttons. The pointer events only record which finger is down and where;
 * Update measures the movement and leaves it in TouchDist for others to read.
 */
#include "interaction/FixedTouchField.h"

#include <string>
#include <utility>

#include "platform/app/prefs.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "state/PrefKeys.h"

using namespace bz;

BZ_COMPONENT(FixedTouchField) {
  t.field("speed", &FixedTouchField::speed);
  t.field("TouchDist", &FixedTouchField::TouchDist);
  t.field("PointerOld", &FixedTouchField::PointerOld);
  t.field("PointerId", &FixedTouchField::PointerId);
  t.field("Pressed", &FixedTouchField::Pressed);
  t.field("WatchAdButton", &FixedTouchField::WatchAdButton);
  t.field("WeaponChangeButton", &FixedTouchField::WeaponChangeButton);
  t.op("ShowButton", &FixedTouchField::ShowButton);
  t.op("ShowAD", &FixedTouchField::ShowAD);
}

void FixedTouchField::Start() {
  const std::pair<const char*, const char*> counters[] = {
      {PrefKeys::PurchaseCutter, " cutter "}, {PrefKeys::PurchaseCross, " cross "}, {PrefKeys::PurchaseAcid, " acid "}};
  for (const auto& [key, text] : counters) {
    Prefs::setInt(key, 0);
    log(text + std::to_string(Prefs::getInt(key, 0)));
  }
  // The string has to match the name registered for ShowButton in the table above.
  invoke("ShowButton", kWatchAdDelay);
}

void FixedTouchField::ShowButton() {
  if (WatchAdButton) WatchAdButton->setActive(true);
}

void FixedTouchField::ShowAD() {
  // Sets the charge to 1 instead of adding to it, so repeated calls do not pile up charges.
  Prefs::setInt(PrefKeys::PurchaseCutter, 1);
  if (WatchAdButton) WatchAdButton->setActive(false);
  if (WeaponChangeButton) WeaponChangeButton->setActive(true);
  log("player prefs " + std::to_string(Prefs::getInt(PrefKeys::PurchaseCutter, 0)));
}

void FixedTouchField::OnPointerDown(const PointerEvent& e) {
  Pressed = true;
  PointerId = e.pointerId;
  // Measuring starts at the point of contact; an old position would make the view jump on the
  // first frame.
  PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const PointerEvent&) { Pressed = false; }

void FixedTouchField::Update() {
  if (!Pressed) {
    // Without this the last delta would stay in place after the finger is lifted.
    TouchDist = Vec2(0, 0);
    return;
  }
  // The finger that went down here, found by its id: touch ids are not list positions (the
  // joystick's finger may come and go before it), and a lost finger falls back to the mouse.
  Vec2 p = Input::mousePosition();
  for (int i = 0, n = Input::touchCount(); i < n; ++i)
    if (Input::getTouch(i).fingerId == PointerId) { p = Input::getTouch(i).position; break; }
  // A move from x = 100 to x = 110 at speed 1.1 gives 11.
  TouchDist = (p - PointerOld) * speed;
  PointerOld = p;
}
