// What sound costs a headless GamePlay frame: the same frames with captions on and with them
// off, in interleaved blocks of 4 s so both see the same moments of the game (the player walking
// a few metres from Belzora on her patrol, her steps and the house's sounds being captioned).
// The difference is what captions cost a frame; it should not be measurable (under 2 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/audio/captions.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/character_controller.h"

using namespace bz;

namespace {

constexpr int kBlock = 240;

double mean(const std::vector<double>& v) { return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }

struct Scene {
  bool loaded = false;
  CharacterController* player = nullptr;
  Transform* belzora = nullptr;
};

Scene& scene() {
  static Scene* s = [] {
    auto* st = new Scene;
    char tmpl[] = "/tmp/belzora-bench-audio-XXXXXX";
    const std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    Log::setEcho(false);
    App::setHeadless(true);
    App::setPersistentDataPath(dir);
    Prefs::open(dir);
    NavMesh::setCacheDirectory(dir + "/navcache");
    World::get().start(true);
    st->loaded = SceneManager::loadSceneImmediate("GamePlay");
    for (int i = 0; i < 3; ++i) World::get().frame(1.0f / 60.0f);
    for (GameObject* o : World::get().findAllWithTag("Player"))
      if (auto* c = o->getComponent<CharacterController>(); c && c->isActiveAndEnabled()) st->player = c;
    if (GameObject* b = World::get().findByPath("Enemies/Belzora")) st->belzora = &b->transform();
    return st;
  }();
  return *s;
}

// The player a few metres from her, walking to and fro.
void stage(Scene& s) {
  const Vec3 at = s.belzora->position();
  s.player->teleport(at + Vec3(3.0f, 0.05f, 0.0f), 90.0f);
}

void BM_GamePlayHeadlessFrame_CaptionsOnVsOff(benchmark::State& state) {
  Scene& s = scene();
  if (!s.loaded || !s.player || !s.belzora) {
    state.SkipWithError("GamePlay without its player and Belzora");
    return;
  }
  std::vector<double> on, off;
  on.reserve(1 << 16);
  off.reserve(1 << 16);
  double shown = 0;
  int frame = 0;
  for (auto _ : state) {
    const int block = frame / kBlock, inBlock = frame % kBlock;
    if (inBlock == 0) {
      Captions::setEnabled(block % 2 == 0);
      stage(s);
    }
    Input::setAxis("Vertical", Input::Source::Driver, (inBlock / 60) % 2 ? -1.0f : 1.0f);
    Input::beginFrame();
    const auto t0 = std::chrono::steady_clock::now();
    World::get().frame(1.0f / 60.0f);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(us / 1e6);
    // The first frames of a block settle the switch (lines cleared or coming in); they count for neither.
    if (inBlock >= 10) (Captions::enabled() ? on : off).push_back(us);
    if (Captions::enabled()) shown += Captions::count();
    ++frame;
  }
  Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
  Captions::setEnabled(false);
  const double diff = mean(on) - mean(off);
  // The spread of the difference of two means, so a reader can tell a cost from noise.
  auto var = [](const std::vector<double>& v) {
    const double m = mean(v);
    double q = 0;
    for (double x : v) q += (x - m) * (x - m);
    return v.size() > 1 ? q / double(v.size() - 1) : 0.0;
  };
  const double se = std::sqrt(var(on) / std::max<size_t>(1, on.size()) + var(off) / std::max<size_t>(1, off.size()));
  state.counters["captions_on_us"] = mean(on);
  state.counters["captions_off_us"] = mean(off);
  state.counters["on_minus_off_us"] = diff;
  state.counters["on_minus_off_stderr_us"] = se;
  state.counters["captions_shown_avg"] = shown / std::max<size_t>(1, on.size());
}
BENCHMARK(BM_GamePlayHeadlessFrame_CaptionsOnVsOff)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(240 * 40);

}  // namespace

BENCHMARK_MAIN();
