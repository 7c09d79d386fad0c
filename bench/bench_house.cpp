// The house in the game-play scene: one headless frame with the player walking the ground
// floor (budget 0.5 ms, 3 % of a 60 Hz frame), loading the scene with its navigation mesh from
// the cache (budget 150 ms), and a whole frame with drawing at 1280x720 on this machine's GL
// (budget 16.7 ms). Figures are medians, also given as ratios to their budgets.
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
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/character_controller.h"
#include "platform/render/gl.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"

using namespace bz;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kW = 1280, kH = 720;

double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string dataDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/belzora-bench-house-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}

struct Setup {
  Window window;
  Renderer renderer;
  bool gl = false;
  bool loaded = false;
};

Setup& setup() {
  static Setup* s = [] {
    auto* st = new Setup;
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::setEcho(false);
    App::setHeadless(true);
    App::setScreenSize(kW, kH);
    App::setPersistentDataPath(dataDir());
    Prefs::open(dataDir());
    NavMesh::setCacheDirectory(dataDir() + "/navcache");
    World::get().start(true);
    installMaterialProvider();
    st->loaded = SceneManager::loadSceneImmediate("GamePlay");
    for (int i = 0; i < 3; ++i) World::get().frame(1.0f / 60.0f);
    std::string err;
    if (st->window.open(kW, kH, "bench", &err)) {
      st->gl = st->renderer.init(kW, kH);
      Renderer::setActive(&st->renderer);
    } else {
      std::fprintf(stderr, "bench_house: %s\n", err.c_str());
    }
    return st;
  }();
  return *s;
}

CharacterController* player() {
  for (GameObject* o : World::get().findAllWithTag("Player"))
    if (auto* c = o->getComponent<CharacterController>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

// Walks forward, turning a quarter every two seconds, so the body keeps meeting walls and doors.
void walkStep(CharacterController* p, int frame) {
  Input::setAxis("Vertical", Input::Source::Driver, 1.0f);
  if (p && frame % 120 == 0) p->setYaw(p->yaw() + 90.0f);
}

void BM_GamePlayHeadlessFrame_PlayerWalking(benchmark::State& state) {
  Setup& s = setup();
  if (!s.loaded) { state.SkipWithError("GamePlay did not load"); return; }
  CharacterController* p = player();
  if (!p) { state.SkipWithError("no player"); return; }
  std::vector<double> ms;
  ms.reserve(1 << 16);
  int frame = 0;
  double walked = 0;
  Vec3 last = p->transform()->position();
  for (auto _ : state) {
    walkStep(p, frame++);
    Input::beginFrame();
    auto t0 = std::chrono::steady_clock::now();
    World::get().frame(1.0f / 60.0f);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    const Vec3 now = p->transform()->position();
    walked += glm::length(now - last);
    last = now;
  }
  Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
  state.counters["walked_m_per_s"] = walked / (frame / 60.0);
  const double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["ratio_to_0.5ms"] = m / 0.5;
  state.counters["ratio_to_16.7ms"] = m / kFrameMs;
}
BENCHMARK(BM_GamePlayHeadlessFrame_PlayerWalking)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_GamePlayLoadWithCachedNavMesh(benchmark::State& state) {
  Setup& s = setup();
  if (!s.loaded) { state.SkipWithError("GamePlay did not load"); return; }
  std::vector<double> ms;
  bool cached = true;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const bool ok = SceneManager::loadSceneImmediate("GamePlay");
    const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) { state.SkipWithError("load failed"); return; }
    cached = cached && NavMesh::lastFromCache();
    ms.push_back(d);
    state.SetIterationTime(d / 1000.0);
  }
  for (int i = 0; i < 3; ++i) World::get().frame(1.0f / 60.0f);
  const double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["ratio_to_150ms"] = m / 150.0;
  state.counters["navmesh_from_cache"] = cached ? 1 : 0;
  state.counters["nav_polygons"] = NavMesh::polygonCount();
}
BENCHMARK(BM_GamePlayLoadWithCachedNavMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_GamePlayWindowedFrame_1280x720(benchmark::State& state) {
  Setup& s = setup();
  if (!s.loaded || !s.gl) { state.SkipWithError("no scene or no GL"); return; }
  CharacterController* p = player();
  UiSystem* ui = World::get().system<UiSystem>();
  std::vector<double> ms;
  ms.reserve(4096);
  int frame = 0;
  for (auto _ : state) {
    walkStep(p, frame++);
    Input::beginFrame();
    auto t0 = std::chrono::steady_clock::now();
    World::get().frame(1.0f / 60.0f);
    if (ui) ui->layout();
    s.renderer.renderFrame(false);
    glFinish();   // the rasterizer works on threads; count the whole frame
    const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ms.push_back(d);
    state.SetIterationTime(d / 1000.0);
  }
  Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
  const double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["ratio_to_16.7ms"] = m / kFrameMs;
  state.counters["drawn"] = s.renderer.stats().drawn;
  state.counters["lights"] = s.renderer.stats().lights;
}
BENCHMARK(BM_GamePlayWindowedFrame_1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
