#pragma once
#include <string>

#include "platform/core/component.h"

namespace bz { class AsyncOperation; class Slider; }

// Stand-in for the timed loading screen while that screen is being built: when its object is
// shown it waits `Delay` seconds, then loads `SceneName` in the background and fills `Bar`
// with the progress.
class PlainSceneLoad : public bz::Component {
 public:
  std::string SceneName;
  float Delay = 2.0f;
  bz::Slider* Bar = nullptr;
  float elapsed = 0.0f;

  void OnEnable() override;
  void Update() override;

 private:
  bz::AsyncOperation* load_ = nullptr;
};
