/*
 * Raises the fuel gauge with frame time and shows the button once it is full.
 */
#include "interaction/FuelFillBarScript.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

using namespace bz;

BZ_COMPONENT(FuelFillBarScript) {
  t.field("BarImage", &FuelFillBarScript::BarImage);
  t.field("FillButton", &FuelFillBarScript::FillButton);
}

void FuelFillBarScript::Update() {
  if (!BarImage) return;
  if (BarImage->fillAmount() < 1.0f) BarImage->setFillAmount(BarImage->fillAmount() + Time::deltaTime() * 0.5f);
  // The amount is read again after the addition, so the button appears in the very frame that
  // fills the bar.
  if (BarImage->fillAmount() >= 1.0f && FillButton) FillButton->setActive(true);
}
