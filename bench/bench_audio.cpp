// What captions cost a headless GamePlay frame: frames with captions on and with them off, in
// interleaved blocks of 4 s so both see the same moments of the game (the player walking the
// ground-floor corridor while the door beside it creaks open and shut twice a second, Belzora
// on her patrol, every sound that matters captioned).
// The difference is what captions cost a frame; it should not be measurable (under 2 us).
// Frames are timed in the thread's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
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
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double threadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

struct Scene {
  bool loaded = false;
  CharacterController* player = nullptr;
  Transform* belzora = nullptr;
  AudioSource* doorOpens = nullptr;
  AudioSource* doorCloses = nullptr;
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
    if (GameObject* d = World::get().findByPath("House/Ground/DiningDoor/OpenSound")) st->doorOpens = d->getComponent<AudioSource>();
    if (GameObject* d = World::get().findByPath("House/Ground/DiningDoor/CloseSound")) st->doorCloses = d->getComponent<AudioSource>();
    return st;
  }();
  return *s;
}

// The player in the ground-floor corridor by the dining-room door, walking to and fro.
void stage(Scene& s) { s.player->teleport(Vec3(-3.45f, 0.05f, 6.4f), 90.0f); }

void BM_GamePlayHeadlessFrame_CaptionsOnVsOff(benchmark::State& state) {
  Scene& s = scene();
  if (!s.loaded || !s.player || !s.belzora || !s.doorOpens || !s.doorCloses) {
    state.SkipWithError("GamePlay without its player, Belzora and the dining-room door");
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
      // The first block warms up (the level's start is in it); then on, off, off, on, ... so
      // neither side gets the game's heavier moments more often.
      const int k = (block - 1) % 4;
      Captions::setEnabled(block > 0 && (k == 0 || k == 3));
      stage(s);
    }
    Input::setAxis("Vertical", Input::Source::Driver, (inBlock / 60) % 2 ? -1.0f : 1.0f);
    // The door by the corridor opens and closes twice a second, on and off alike.
    if (inBlock % 30 == 0) (inBlock % 60 ? s.doorCloses : s.doorOpens)->play();
    Input::beginFrame();
    // Thread CPU time: a busy machine taking the core away mid-frame is not the frame's cost.
    const double t0 = threadCpuUs();
    World::get().frame(1.0f / 60.0f);
    const double us = threadCpuUs() - t0;
    state.SetIterationTime(us / 1e6);
    // The first frames of a block settle the switch (lines cleared or coming in); they count for neither.
    if (block > 0 && inBlock >= 10) (Captions::enabled() ? on : off).push_back(us);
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
  state.counters["median_on_us"] = median(on);
  state.counters["median_off_us"] = median(off);
  state.counters["captions_shown_avg"] = shown / std::max<size_t>(1, on.size());
}
BENCHMARK(BM_GamePlayHeadlessFrame_CaptionsOnVsOff)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(240 * 41);

}  // namespace

BENCHMARK_MAIN();
