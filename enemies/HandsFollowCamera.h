#pragma once
#include "platform/core/component.h"

namespace bz { class Camera; }

// Keeps the first-person hands (and the tools' reach in front of them) with the camera of the
// character being played: the characters are separate rigs, the hands are one.
class HandsFollowCamera : public bz::Component {
 public:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bz::Camera* camera_ = nullptr;
};
