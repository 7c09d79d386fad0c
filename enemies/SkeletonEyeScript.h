#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz { class Material; }

// Glowing eyes: the material's glow rises and falls between floor and ceiling, one swell in
// about 4.7 s.
class SkeletonEyeScript : public bz::Component {
 public:
  bz::Color color{1.0f, 0.12f, 0.04f, 1.0f};
  bz::Material* mat = nullptr;
  float floor = 0.3f;
  float ceiling = 1.0f;

  void Start() override;
  void Update() override;
  // The glow's factor at game time t.
  float glowAt(float t) const;
};
