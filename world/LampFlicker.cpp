#include "world/LampFlicker.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/render/light.h"

using namespace bz;

BZ_COMPONENT(LampFlicker) {
  t.field("minIntensity", &LampFlicker::minIntensity);
  t.field("maxIntensity", &LampFlicker::maxIntensity);
  t.field("rate", &LampFlicker::rate);
}

void LampFlicker::Start() { light_ = gameObject()->getComponent<Light>(); }

void LampFlicker::Update() {
  if (!light_ || rate <= 0.0f) return;
  next_ -= Time::deltaTime();
  if (next_ > 0.0f) return;
  // Mostly near full, now and then a dip; the waits vary so no two lamps beat together.
  const float roll = Random::value();
  light_->intensity = roll < 0.25f ? minIntensity : maxIntensity - (maxIntensity - minIntensity) * 0.3f * Random::value();
  next_ = Random::range(0.3f, 1.7f) / rate;
}
