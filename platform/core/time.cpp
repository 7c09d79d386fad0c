/*
 * Keeps one process-wide frame clock, advanced by beginFrame() and read by the getters. Scaled and
 * unscaled time add up in double and are narrowed to float on reading, while
 * realtimeSinceStartup() asks the steady clock directly and so moves within a frame.
 */
#include "platform/core/time.h"

#include <algorithm>
#include <chrono>

namespace bz {
namespace {
struct Clock {
  double time = 0, unscaledTime = 0;
  float dt = 0, unscaledDt = 0;
  float fixedDt = 0.02f;
  float scale = 1.0f;
  int64_t frames = 0;
  bool inFixed = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
Clock& c() {
  static Clock k;
  return k;
}
}  // namespace

float Time::deltaTime() { return c().inFixed ? c().fixedDt : c().dt; }
float Time::unscaledDeltaTime() { return c().unscaledDt; }
float Time::fixedDeltaTime() { return c().fixedDt; }
void Time::setFixedDeltaTime(float dt) { c().fixedDt = std::max(dt, 0.0001f); }
float Time::time() { return float(c().time); }
float Time::unscaledTime() { return float(c().unscaledTime); }
double Time::realtimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - c().start).count();
}
float Time::timeScale() { return c().scale; }
void Time::setTimeScale(float s) { c().scale = std::max(0.0f, s); }
int64_t Time::frameCount() { return c().frames; }
bool Time::inFixedStep() { return c().inFixed; }
void Time::beginFrame(float unscaledDt) {
  Clock& k = c();
  k.unscaledDt = unscaledDt;
  // Uses the scale set at this moment; a later change counts from the next frame. With 0.02 s and
  // scale 0.5, time grows by 0.01 and unscaledTime by 0.02.
  k.dt = unscaledDt * k.scale;
  k.unscaledTime += unscaledDt;
  k.time += k.dt;
  ++k.frames;
}
void Time::setInFixedStep(bool v) { c().inFixed = v; }
void Time::reset() {
  Clock& k = c();
  // Kept so real time runs on; scale and fixed step return to 1 and 0.02.
  auto start = k.start;
  k = Clock{};
  k.start = start;
}

}  // namespace bz
