#pragma once
#include "platform/core/component.h"

namespace bz { class CanvasGroup; class Graphic; }

// A full-screen panel that fades rather than cuts: each time it is shown it runs its alpha
// from `From` to `To` over `Duration` scaled seconds, after `Delay`. Works on the object's
// canvas group when it has one (fading the whole panel), else on its own picture.
class ScreenFade : public bz::Component {
 public:
  float From = 0.0f;
  float To = 1.0f;
  float Duration = 1.0f;
  float Delay = 0.0f;
  float elapsed = 0.0f;

  void OnEnable() override;
  void Update() override;

 private:
  void apply(float alpha);
  bz::CanvasGroup* group_ = nullptr;
  bz::Graphic* graphic_ = nullptr;
};
