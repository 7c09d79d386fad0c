// Engine core costs: per-component update, routine resumption, scene loading.
// Figures are also reported as a share of the 16.7 ms frame of a 60 Hz phone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/data/scene_loader.h"
#include "bench/bench_share.h"

using namespace bz;

namespace {


// Does a single multiply and add in Update, so the time measured over many of these is mostly the
// engine's cost of reaching each component.
class Drifter : public Component {
 public:
  float speed = 1.0f;
  float phase = 0.0f;
  void Update() override { phase += speed * Time::deltaTime(); }
};

// Has no Update of its own; its work is in a routine that never finishes, so every instance still
// has something to resume on each later frame.
class Sleeper : public Component {
 public:
  int wakes = 0;
  Routine Nap() {
    for (;;) {
      // Waiting comes before the count, so wakes counts resumptions and not the initial start.
      co_await NextFrame();
      ++wakes;
    }
  }
};

// Each benchmark calls this first, so objects left by an earlier one don't add to its figures.
void freshWorld() {
  App::setHeadless(true);
  Log::setEcho(false);
  World::get().start(true);
  World::get().clearAll();
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  freshWorld();
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) World::get().createObject("o" + std::to_string(i))->addComponent<Drifter>();
  // One untimed frame first, so work done only on a new object's first frame stays out of the
  // figures.
  World::get().frame(1.0f / 60.0f);
  bench::FrameShare share;
  for (auto _ : state) World::get().frame(1.0f / 60.0f);
  share.report(state);
  // The rate is n times iterations over elapsed time, and inverting it gives seconds per
  // component: 2000 components in a 100 us frame give 5e-8, that is 50 ns.
  state.counters["ns_per_component"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  World::get().clearAll();
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ResumeWaitingRoutines(benchmark::State& state) {
  freshWorld();
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* s = World::get().createObject("s" + std::to_string(i))->addComponent<Sleeper>();
    s->startCoroutine(s->Nap());
  }
  // Untimed, so starting the routines isn't counted with resuming them.
  World::get().frame(1.0f / 60.0f);
  for (auto _ : state) World::get().frame(1.0f / 60.0f);
  state.counters["ns_per_routine"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  World::get().clearAll();
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Each room with its 19 props makes 20 objects, so n = 2000 gives 100 rooms. A remainder is
// dropped, and n below 20 writes a scene with no objects.
std::string writeBigScene(int n) {
  nlohmann::json objs = nlohmann::json::array();
  for (int r = 0; r < n / 20; ++r) {
    nlohmann::json room{{"name", "Room" + std::to_string(r)}, {"position", {r * 4.0, 0, 0}}};
    nlohmann::json kids = nlohmann::json::array();
    for (int k = 0; k < 19; ++k)
      kids.push_back({{"name", "Prop" + std::to_string(k)},
                      {"tag", k % 3 ? "Untagged" : "Floor"},
                      {"position", {0.1 * k, 0.2, 0.3}},
                      {"rotation", {0, 10.0 * k, 0}},
                      {"components", {{{"type", "Drifter"}, {"speed", 0.5 * k}}}}});
    room["children"] = kids;
    objs.push_back(room);
  }
  const std::string path = (std::filesystem::temp_directory_path() / "belzora-bench-scene.json").string();
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path) << nlohmann::json{{"name", "Big"}, {"objects", objs}}.dump();
  return path;
}

void BM_LoadSceneFile(benchmark::State& state) {
  freshWorld();
  const std::string file = writeBigScene(int(state.range(0)));
  bench::FrameShare share;
  for (auto _ : state) {
    std::vector<GameObject*> roots;
    SceneLoader::loadFile(file, roots);
    World::get().activateNew(roots);
    // Clearing the world is left out of both clocks, yet must happen on every pass, or objects
    // would pile up from one load to the next.
    state.PauseTiming();
    share.pause();
    World::get().clearAll();
    share.resume();
    state.ResumeTiming();
  }
  share.report(state);
}
BENCHMARK(BM_LoadSceneFile)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// The type and field names here must match the "Drifter" and "speed" that writeBigScene puts in
// the file.
BZ_COMPONENT(Drifter) { t.field("speed", &Drifter::speed); }
BZ_COMPONENT(Sleeper) {}

BENCHMARK_MAIN();
