// A scene change through the loading screen, windowed: the level controller's retry shows the
// progress screen, which after its two seconds loads the game-play scene in the background
// while it keeps drawing. Every frame from the press to the new scene's first frames is timed:
// those while the screen stands and the file is read (budget 33 ms each, no hitch) and, on its
// own, the one frame that puts the new scene in place.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/render/gl.h"
#include "state/GameController.h"

using namespace bz;

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

std::string dataDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/belzora-bench-scene-change-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}

bool startWindowed() {
  static const bool ok = [] {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log::setEcho(false);
    App::setHeadless(false);
    App::setScreenSize(1280, 720);
    App::setPersistentDataPath(dataDir());
    Prefs::open(dataDir());
    World::get().start(false);
    runStartupHooks();
    SceneManager::loadBuildList();
    return SceneManager::loadSceneImmediate("GamePlay");
  }();
  return ok;
}

// One windowed frame at the given step, drawn to the end.
double frame(float dt) {
  const auto t0 = Clock::now();
  World::get().frame(dt);
  glFinish();
  return ms(t0, Clock::now());
}

void BM_RetryThroughTheLoadingScreen_1280x720(benchmark::State& state) {
  if (!startWindowed()) { state.SkipWithError("no game-play scene"); return; }
  double worstLoading = 0, switchFrame = 0;
  std::vector<double> before, waiting, after;
  int backgroundFrames = 0;
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) before.push_back(frame(1.0f / 60.0f));
    GameController* c = World::get().findObjectOfType<GameController>();
    if (!c) { state.SkipWithError("no controller"); return; }
    GameObject* screen = c->loadingScreen;
    c->RetryLevel();
    // The screen's two seconds, then the background load: frames until the new scene is in.
    int guard = 0;
    while (World::get().findObjectOfType<GameController>() == c && guard++ < 2000) {
      const bool loading = SceneManager::loadPending();
      const auto t0 = Clock::now();
      World::get().frame(1.0f / 60.0f);
      const bool switched = World::get().findObjectOfType<GameController>() != c;
      glFinish();
      const double d = ms(t0, Clock::now());
      if (switched) switchFrame = std::max(switchFrame, d);
      else if (loading) { worstLoading = std::max(worstLoading, d); ++backgroundFrames; }
      else waiting.push_back(d);
    }
    (void)screen;
    for (int i = 0; i < 30; ++i) after.push_back(frame(1.0f / 60.0f));
  }
  state.counters["play_frame_median_ms"] = quantile(before, 0.5);
  state.counters["screen_frame_median_ms"] = quantile(waiting, 0.5);
  state.counters["screen_frame_p95_ms"] = quantile(waiting, 0.95);
  state.counters["frames_while_file_loads"] = backgroundFrames;
  state.counters["worst_frame_while_file_loads_ms"] = worstLoading;
  state.counters["switch_frame_ms"] = switchFrame;
  state.counters["new_scene_frame_median_ms"] = quantile(after, 0.5);
  state.counters["new_scene_frame_max_ms"] = quantile(after, 1.0);
}
BENCHMARK(BM_RetryThroughTheLoadingScreen_1280x720)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
