#pragma once
#include "platform/core/component.h"

// The first scene's start: game time running, sound unpaused, the progress record loaded once
// for the process.
class SplashScreen : public bz::Component {
 public:
  void Start() override;
};
