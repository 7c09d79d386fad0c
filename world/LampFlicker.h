#pragma once
#include "platform/core/component.h"

namespace bz { class Light; }

// Makes the Light on its object stutter like a failing bulb: the intensity jumps between
// minIntensity and maxIntensity about `rate` times a second, with short dark drop-outs.
class LampFlicker : public bz::Component {
 public:
  float minIntensity = 0.1f;
  float maxIntensity = 1.0f;
  float rate = 6.0f;

  void Start() override;
  void Update() override;

 private:
  bz::Light* light_ = nullptr;
  float next_ = 0.0f;
};
