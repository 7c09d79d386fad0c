#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz { class Transform; }

// Keeps a camera turned towards whichever of its targets is shown (the ending's car or its
// runner), easing after it. The camera's own clip still moves it; this only aims it, so a
// slow device whose per-frame drive lags the clock keeps the escape in the picture.
class CameraFollowScript : public bz::Component {
 public:
  std::vector<bz::Transform*> Targets;   // the first one shown is followed
  bz::Vec3 Offset{0, 1.0f, 0};           // the point looked at, above the target's origin
  float Sharpness = 3.0f;                // how quickly the aim catches up (per second)

  void Start() override;
  void LateUpdate() override;

 private:
  bz::Transform* target() const;
  bool aimed_ = false;
  bz::Quat aim_{1, 0, 0, 0};   // kept here: the camera's clip writes its rotation every frame
};
