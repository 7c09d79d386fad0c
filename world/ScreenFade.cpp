/*
 * Recomputes the alpha from the elapsed time in each Update() and writes it through apply() to
 * whichever target OnEnable() found.
 */
#include "world/ScreenFade.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

using namespace bz;

BZ_COMPONENT(ScreenFade) {
  t.field("From", &ScreenFade::From);
  t.field("To", &ScreenFade::To);
  t.field("Duration", &ScreenFade::Duration);
  t.field("Delay", &ScreenFade::Delay);
  t.field("elapsed", &ScreenFade::elapsed);
}

void ScreenFade::OnEnable() {
  group_ = gameObject()->getComponent<CanvasGroup>();
  graphic_ = group_ ? nullptr : gameObject()->getComponent<Graphic>();
  elapsed = 0.0f;
  // Set at once, so the alpha of an earlier run does not linger until the first Update().
  apply(From);
}

void ScreenFade::Update() {
  elapsed += Time::deltaTime();
  // Negative values clamp to 0, which holds From during Delay. Delay 1 and Duration 2 give u = 0.5
  // at 2 seconds.
  const float u = Duration > 0.0f ? std::clamp((elapsed - Delay) / Duration, 0.0f, 1.0f) : 1.0f;
  // Smoothstep: a fade that eases in and out reads as light, not as a slider.
  apply(From + (To - From) * u * u * (3.0f - 2.0f * u));
}

void ScreenFade::apply(float alpha) {
  if (group_) group_->alpha = alpha;
  else if (graphic_) graphic_->color.a = alpha;
}
