// The house in the game-play scene (on hard, so both enemies are in it): one headless frame with
// the player walking the ground floor (budget 0.5 ms, 3 % of a 60 Hz frame), loading the scene
// again with its navigation mesh from the cache (a warm reload: clips and textures are already
// made; bench_cold_start times the first load), a whole windowed frame at 1280x720 on this
// machine's GL from a fixed pose (budget 16.7 ms on two cores), the same frame step by step, and
// path queries on the house mesh. Figures are medians, also given as percentages of their
// budgets.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "state/GameManager.h"

using namespace bz;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kW = 1280, kH = 720;

double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double p95(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 95 / 100)];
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
    // Hard shows both enemies, so the frame pays for them.
    GameManager::currentSelectedDifficultyLevel = DifficultyLevel::HARD;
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
  state.counters["%_of_0.5ms"] = 100.0 * m / 0.5;
  state.counters["%_of_16.7ms"] = 100.0 * m / kFrameMs;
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
  state.counters["%_of_150ms"] = 100.0 * m / 150.0;
  state.counters["navmesh_from_cache"] = cached ? 1 : 0;
  state.counters["nav_polygons"] = NavMesh::polygonCount();
}
BENCHMARK(BM_GamePlayLoadWithCachedNavMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// The camera stands at the hall's patrol point looking down the hall to the corridor door, with
// Belzora and Hulvek (shown on hard) standing in the hall in front of it: the same picture on
// every run, whatever ran before. Their own behaviour is switched off so they stay in frame;
// their animation runs as in play.
void holdPose() {
  World& w = World::get();
  GameObject* hall = w.findByPath("House/Ground/Hall/WayPointHall");
  CharacterController* p = player();
  if (!hall || !p) return;
  // Past the first messages, as a player is after a few seconds.
  if (GameObject* tutorial = w.findByPath("Levels/Level1/Tutorial")) tutorial->setActive(false);
  const Vec3 feet = hall->transform().position();
  const Vec3 eye = feet + Vec3(0, 1.62f, 0);
  const Vec3 target = feet + Vec3(-0.4f, 1.2f, 3.5f);
  const Vec3 d = target - eye;
  p->teleport(feet + Vec3(0, 0.05f, 0), glm::degrees(std::atan2(d.x, d.z)));
  p->setPitch(glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))));
  struct Stand { const char* path; Vec3 at; float yaw; };
  for (const Stand& st : {Stand{"Enemies/Belzora", {-0.6f, 0, 2.2f}, 160.0f}, Stand{"Enemies/Hulvek", {0.5f, 0, 3.1f}, 200.0f}}) {
    GameObject* e = w.findByPath(st.path);
    if (!e) continue;
    for (auto& c : e->components()) {
      const std::string& type = c->typeName();
      if (type == "EnemyScript" || type == "NavMeshAgent" || type == "FootStepAnimationSCRIPT") c->setEnabled(false);
    }
    for (Transform* child : e->transform().children())
      for (auto& c : child->gameObject()->components())
        if (c->typeName() == "FieldOfView") c->setEnabled(false);
    e->transform().setPosition(feet + st.at);
    e->transform().setEulerAngles({0, st.yaw, 0});
  }
}

int enemiesShown() {
  int n = 0;
  for (const char* path : {"Enemies/Belzora", "Enemies/Hulvek"})
    if (GameObject* e = World::get().findByPath(path); e && e->activeInHierarchy()) ++n;
  return n;
}

// Kept out of line so an instruction count can be taken of the drawing alone
// (valgrind --tool=callgrind --toggle-collect='*drawAndWait*' with LP_NUM_THREADS=0).
// Presented and swapped as the game does, so the copy to the window is paid for too.
[[gnu::noinline]] void drawAndWait(Setup& s) {
  s.renderer.renderFrame(true);
  s.window.swap();
  glFinish();   // the rasterizer works on threads; count the whole frame
}

double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The whole windowed frame (logic, layout, drawing, waited out) at the fixed pose. The render
// targets refer to this figure on two cores: run it under `taskset -c 0,1` (`cores` says how
// many it had). Profiling waits after each step of the frame and gives their shares instead.
void windowedFrame(benchmark::State& state, bool profile, bool antialias = true) {
  Setup& s = setup();
  if (!s.loaded || !s.gl) { state.SkipWithError("no scene or no GL"); return; }
  UiSystem* ui = World::get().system<UiSystem>();
  Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
  holdPose();
  // Still things join their static batches after a while, as in play.
  for (int i = 0; i < Renderer::kStillFrames + 10; ++i) {
    Input::beginFrame();
    World::get().frame(1.0f / 60.0f);
    if (ui) ui->layout();
    drawAndWait(s);
  }
  s.renderer.setProfiling(profile);
  RenderSettings::get().antialias = antialias;
  std::vector<double> ms, update, processCpu, threadCpu;
  ms.reserve(4096);
  update.reserve(4096);
  processCpu.reserve(4096);
  threadCpu.reserve(4096);
  Renderer::Steps sum;
  double overdraw = 0;
  for (auto _ : state) {
    Input::beginFrame();
    const double p0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID), c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    auto t0 = std::chrono::steady_clock::now();
    World::get().frame(1.0f / 60.0f);
    if (ui) ui->layout();
    auto t1 = std::chrono::steady_clock::now();
    drawAndWait(s);
    const auto t2 = std::chrono::steady_clock::now();
    processCpu.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
    threadCpu.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - c0);
    const double d = std::chrono::duration<double, std::milli>(t2 - t0).count();
    ms.push_back(d);
    update.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    state.SetIterationTime(d / 1000.0);
    const Renderer::Steps& st = s.renderer.stats().steps;
    sum.collect += st.collect; sum.shadow += st.shadow; sum.opaque += st.opaque; sum.transparent += st.transparent;
    sum.grading += st.grading; sum.upscale += st.upscale; sum.ui += st.ui; sum.present += st.present;
    overdraw += double(s.renderer.stats().shadedFragments) / double(s.renderer.sceneWidth() * s.renderer.sceneHeight());
  }
  s.renderer.setProfiling(false);
  RenderSettings::get().antialias = true;
  if (const char* shot = std::getenv("BENCH_HOUSE_SHOT")) renderer::saveScreenshot(shot);
  const double m = median(ms);
  const Renderer::Stats& st = s.renderer.stats();
  state.counters["median_ms"] = m;
  state.counters["p95_ms"] = p95(ms);
  state.counters["%_of_16.7ms"] = 100.0 * m / kFrameMs;
  state.counters["cores"] = cores();
  state.counters["update_ms"] = median(update);
  // CPU time of a frame: every thread (the rasterizer's too), and the calling thread alone. On a
  // busy machine the wall time stretches, these much less.
  state.counters["process_cpu_ms"] = median(processCpu);
  state.counters["thread_cpu_ms"] = median(threadCpu);
  state.counters["drawn"] = st.drawn;
  state.counters["occluded"] = st.occluded;
  state.counters["batches"] = st.batches;
  state.counters["triangles"] = double(st.triangles);
  state.counters["lights"] = st.lights;
  state.counters["shadow_casters"] = st.shadowCasters;
  state.counters["enemies"] = enemiesShown();
  state.counters["scene_px"] = s.renderer.sceneWidth() * s.renderer.sceneHeight();
  if (profile && !ms.empty()) {
    const double n = double(ms.size());
    const double steps = sum.collect + sum.shadow + sum.opaque + sum.transparent + sum.grading + sum.upscale + sum.ui + sum.present;
    const double total = steps + median(update) * n;
    auto pct = [&](double v) { return total > 0 ? 100.0 * v / total : 0.0; };
    state.counters["steps_ms"] = total / n;   // the frame's steps one after another
    state.counters["%update"] = pct(median(update) * n);
    state.counters["%collect"] = pct(sum.collect);
    state.counters["%shadow"] = pct(sum.shadow);
    state.counters["%opaque"] = pct(sum.opaque);
    state.counters["%transparent"] = pct(sum.transparent);
    state.counters["%grading"] = pct(sum.grading);   // edge smoothing, vignette, grain
    state.counters["grading_ms"] = sum.grading / n;
    state.counters["%upscale"] = pct(sum.upscale);
    state.counters["%ui"] = pct(sum.ui);
    state.counters["%present"] = pct(sum.present);
    state.counters["overdraw"] = overdraw / n;   // lit fragments per 3D-pass pixel
  }
}

void BM_GamePlayWindowedFrame_1280x720_FixedPose(benchmark::State& state) { windowedFrame(state, false); }
BENCHMARK(BM_GamePlayWindowedFrame_1280x720_FixedPose)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
void BM_GamePlayWindowedFrame_1280x720_FixedPose_Steps(benchmark::State& state) { windowedFrame(state, true); }
BENCHMARK(BM_GamePlayWindowedFrame_1280x720_FixedPose_Steps)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The same without edge smoothing: the difference in grading_ms is what smoothing costs.
void BM_GamePlayWindowedFrame_1280x720_FixedPose_Steps_NoEdgeSmoothing(benchmark::State& state) { windowedFrame(state, true, false); }
BENCHMARK(BM_GamePlayWindowedFrame_1280x720_FixedPose_Steps_NoEdgeSmoothing)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Paths between every pair of patrol points on a storey of the house mesh, as the enemies ask
// for them when they pick their next point or chase.
void BM_HousePathQuery(benchmark::State& state) {
  Setup& s = setup();
  if (!s.loaded || !NavMesh::hasMesh()) { state.SkipWithError("no navigation mesh"); return; }
  std::vector<Vec3> points;
  for (GameObject* o : World::get().findAllWithTag("WayPoint")) points.push_back(o->transform().position());
  std::vector<std::pair<Vec3, Vec3>> pairs;
  for (size_t a = 0; a < points.size(); ++a)
    for (size_t b = 0; b < points.size(); ++b)
      if (a != b && std::abs(points[a].y - points[b].y) < 1.0f) pairs.push_back({points[a], points[b]});
  if (pairs.empty()) { state.SkipWithError("no patrol points"); return; }
  std::vector<Vec3> corners;
  std::vector<double> us;
  us.reserve(1 << 16);
  size_t i = 0, found = 0, cornerCount = 0;
  for (auto _ : state) {
    const auto& pr = pairs[i++ % pairs.size()];
    auto t0 = std::chrono::steady_clock::now();
    const bool ok = NavMesh::calculatePath(pr.first, pr.second, corners);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    found += ok;
    cornerCount += corners.size();
  }
  state.counters["median_us"] = median(us);
  state.counters["pairs"] = double(pairs.size());
  state.counters["%found"] = 100.0 * double(found) / double(i);
  state.counters["corners_per_path"] = double(cornerCount) / double(i);
  state.counters["%_of_16.7ms"] = 100.0 * median(us) / 1000.0 / kFrameMs;
}
BENCHMARK(BM_HousePathQuery)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
