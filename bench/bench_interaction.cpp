// The interaction ray in the game-play scene: one scan (the ray into the whole house and the
// tag dispatch) with the player turning about the hall so the ray meets the locks, the main
// door, doors, walls and floor in turn (budget 3 us), and one headless frame with the player
// walking and the scan running among everything else of the scene (budget 0.1 ms). Figures are
// medians (the ratios to the budgets and to the 16.7 ms frame of a 60 Hz phone), means, p99
// and the largest. The walk holds the cross up and keeps the level's clock from running out:
// a lost level pauses the game and its frames would cost next to nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "interaction/DetectObjectThroughRayCast.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/character_controller.h"
#include "state/GameController.h"
#include "state/GameManager.h"
#include "enemies/cross_.h"
#include "alloc_count.h"
#include "bench_stats.h"

using namespace bz;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

bool loaded() {
  static bool ok = [] {
    char tmpl[] = "/tmp/belzora-bench-interaction-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    Log::setEcho(false);
    App::setHeadless(true);
    App::setPersistentDataPath(dir);
    Prefs::open(dir);
    NavMesh::setCacheDirectory(dir + "/navcache");
    World::get().start(true);
    const bool l = SceneManager::loadSceneImmediate("GamePlay");
    for (int i = 0; i < 3; ++i) World::get().frame(1.0f / 60.0f);
    return l;
  }();
  return ok;
}

DetectObjectThroughRayCast* interaction() {
  return DetectObjectThroughRayCast::instance && DetectObjectThroughRayCast::instance->isActiveAndEnabled()
             ? DetectObjectThroughRayCast::instance
             : findObjectOfType<DetectObjectThroughRayCast>();
}

void BM_InteractionScan(benchmark::State& state) {
  if (!loaded()) { state.SkipWithError("GamePlay did not load"); return; }
  DetectObjectThroughRayCast* d = interaction();
  if (!d || !d->cam) { state.SkipWithError("no interaction component"); return; }
  auto* body = d->gameObject()->getComponent<CharacterController>();
  // In the hall before the main door, looking about: locks, door, walls, the stairs, the floor.
  body->teleport(Vec3(0.6f, 0.02f, -0.9f));
  const float yaws[] = {180, 200, 160, 120, 90, 60, 0, -60, -90, -120};
  const float pitches[] = {-25, -10, 0, 15, -45};
  std::vector<double> ns;
  ns.reserve(1 << 16);
  size_t i = 0, hits = 0;
  uint64_t allocs = 0;
  for (auto _ : state) {
    body->setYaw(yaws[i % std::size(yaws)]);
    body->setPitch(pitches[(i / std::size(yaws)) % std::size(pitches)]);
    ++i;
    const Collider* before = d->hit.collider;
    const uint64_t a0 = bench::allocations();
    auto t0 = std::chrono::steady_clock::now();
    d->scan();
    allocs += bench::allocations() - a0;
    ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
    hits += d->hit.collider != before;
  }
  for (double& v : ns) v /= 1000.0;
  const double m = bench::median(ns);
  bench::report(state, ns, "us");
  state.counters["ratio_to_3us"] = m / 3.0;
  state.counters["ratio_to_16.7ms"] = m / 1e3 / kFrameMs;
  state.counters["hit_changes"] = double(hits);
  state.counters["allocs_per_scan"] = double(allocs) / double(std::max<size_t>(1, i));
}
BENCHMARK(BM_InteractionScan)->Unit(benchmark::kNanosecond)->MinTime(1.0);

void BM_GamePlayHeadlessFrame_WalkingWithScan(benchmark::State& state) {
  if (!loaded()) { state.SkipWithError("GamePlay did not load"); return; }
  DetectObjectThroughRayCast* d = interaction();
  if (!d) { state.SkipWithError("no interaction component"); return; }
  auto* body = d->gameObject()->getComponent<CharacterController>();
  auto* level = findObjectOfType<GameController>();
  if (!level) { state.SkipWithError("no level controller"); return; }
  cross_::crossOn = true;
  std::vector<double> ms;
  ms.reserve(1 << 16);
  int frame = 0;
  double walked = 0;
  uint64_t allocs = 0;
  Vec3 last{0};
  for (auto _ : state) {
    // Forward, a quarter turn every two seconds, so the body and the ray keep meeting things;
    // from the hall again every 8 s (untimed), so every run walks the same loop.
    if (frame % 480 == 0) {
      body->teleport(Vec3(0, 0.02f, 0), 0.0f);
      last = body->transform()->position();
    }
    Input::setAxis("Vertical", Input::Source::Driver, 1.0f);
    if (frame++ % 120 == 0) body->setYaw(body->yaw() + 90.0f);
    level->LevelTime = std::max(level->LevelTime, 600.0f);
    Input::beginFrame();
    const uint64_t a0 = bench::allocations();
    auto t0 = std::chrono::steady_clock::now();
    World::get().frame(1.0f / 60.0f);
    allocs += bench::allocations() - a0;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    const Vec3 now = body->transform()->position();
    walked += glm::length(now - last);
    last = now;
  }
  Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
  cross_::crossOn = false;
  if (GameManager::Instance().GameStatus == "Loose") { state.SkipWithError("the level was lost during the walk"); return; }
  if (walked < 0.5 * (frame / 60.0)) { state.SkipWithError("the player hardly walked"); return; }
  const double m = bench::median(ms);
  state.counters["walked_m_per_s"] = walked / (frame / 60.0);
  state.counters["allocs_per_frame"] = double(allocs) / std::max(1, frame);
  bench::report(state, ms, "ms");
  state.counters["ratio_to_0.1ms"] = m / 0.1;
  state.counters["ratio_to_16.7ms"] = m / kFrameMs;
}
BENCHMARK(BM_GamePlayHeadlessFrame_WalkingWithScan)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
