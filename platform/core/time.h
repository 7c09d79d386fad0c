#pragma once
#include <cstdint>

namespace bz {

// Frame clock. Scaled time stops when the time scale is 0; unscaled time always runs.
class Time {
 public:
  static float deltaTime();            // scaled; equals fixedDeltaTime() inside FixedUpdate
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float dt);
  static float time();                 // scaled seconds since start
  static float unscaledTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void setTimeScale(float s);
  static int64_t frameCount();
  static bool inFixedStep();

  // Engine side: advance the clock by one frame of `unscaledDt` seconds.
  static void beginFrame(float unscaledDt);
  static void setInFixedStep(bool v);
  static void reset();
};

}  // namespace bz
