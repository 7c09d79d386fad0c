/*
 * Drives a material's emission colour from game time: the time goes through a triangle wave and
 * then a gamma curve, and the result scales red, green and blue while alpha stays as set.
 */
#include "enemies/SkeletonEyeScript.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/render/material.h"

using namespace bz;

BZ_COMPONENT(SkeletonEyeScript) {
  t.field("color", &SkeletonEyeScript::color);
  t.field("mat", &SkeletonEyeScript::mat);
  t.field("floor", &SkeletonEyeScript::floor);
  t.field("ceiling", &SkeletonEyeScript::ceiling);
}

namespace {
// Linear to gamma (sRGB) space, as colour pickers show values.
float linearToGamma(float v) {
  if (v <= 0.0031308f) return 12.92f * v;
  return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}
float pingPong(float t, float length) {
  if (length <= 0) return 0;
  // Folds t into one period of 2 * length: with length 0.7, t = 1.0 lies past the peak and gives
  // 1.4 - 1.0 = 0.4.
  const float m = std::fmod(t, 2 * length);
  return m <= length ? m : 2 * length - m;
}
}  // namespace

void SkeletonEyeScript::Start() { Time::setTimeScale(1.0f); }

// Only the difference of the two bounds counts: 1.0 and 0.3 give a wave from 0 to 0.7 and back in
// 1.4 / 0.3 = 4.67 s, and the curve lifts the peak to about 0.85.
float SkeletonEyeScript::glowAt(float t) const { return linearToGamma(pingPong(0.3f * t, ceiling - floor)); }

void SkeletonEyeScript::Update() {
  if (!mat) return;
  const float g = glowAt(Time::time());
  mat->setColor("_EmissionColor", Color(color.r * g, color.g * g, color.b * g, color.a));
}
