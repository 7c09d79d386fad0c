#pragma once
#include "platform/anim/tween.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz {

// The running tween of one object (added by Tween; not meant for scene data).
class TweenRunner : public Component {
 public:
  enum class Kind { None, Move, Rotate };
  Kind kind = Kind::None;
  bool isLocal = false;
  float duration = 1.0f;
  float delay = 0.0f;
  float elapsed = 0.0f;
  EaseType easing = EaseType::EaseOutExpo;
  Vec3 fromPosition{0, 0, 0}, toPosition{0, 0, 0};
  Quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
  bool started = false;   // start values taken (after any delay)

  bool running() const { return kind != Kind::None; }
  void begin(Kind k, const TweenArgs& args);
  void step(float dt);     // advances by dt seconds; sets the exact end when time is up
  void Update() override;

 private:
  void takeStart();
  void apply(float share);
};

}  // namespace bz
