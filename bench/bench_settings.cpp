// What the player's settings cost a headless GamePlay frame, in the game thread's CPU time (other
// processes on the machine do not count). Two pairs, each after a warm-up block, in blocks of 4 s
// ordered a b b a, so both halves see the same moments of the game (the player walking to and fro
// in the hall):
//   - every setting away from its default (left-handed, floating stick, faster inverted look,
//     wider view, brighter, quieter, other keys) against the defaults: what holding them costs;
//   - the field of view changing every frame (a slider being dragged) against it resting: what a
//     change costs everything that follows the settings.
// Both differences should be too small to measure (under 2 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/player_settings.h"
#include "platform/app/prefs.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/character_controller.h"

using namespace bz;

namespace {

constexpr int kBlock = 240;

double mean(const std::vector<double>& v) { return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }
double variance(const std::vector<double>& v) {
  const double m = mean(v);
  double q = 0;
  for (double x : v) q += (x - m) * (x - m);
  return v.size() > 1 ? q / double(v.size() - 1) : 0.0;
}

CharacterController* gamePlay() {
  static CharacterController* player = [] {
    char tmpl[] = "/tmp/belzora-bench-settings-XXXXXX";
    const std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    Log::setEcho(false);
    App::setHeadless(true);
    App::setPersistentDataPath(dir);
    Prefs::open(dir);
    // No settings file: the one write after a change rests is no frame's cost, and would be
    // counted in whichever block it fell.
    NavMesh::setCacheDirectory(dir + "/navcache");
    World::get().start(true);
    CharacterController* found = nullptr;
    if (!SceneManager::loadSceneImmediate("GamePlay")) return found;
    for (int i = 0; i < 3; ++i) World::get().frame(1.0f / 60.0f);
    for (GameObject* o : World::get().findAllWithTag("Player"))
      if (auto* c = o->getComponent<CharacterController>(); c && c->isActiveAndEnabled()) found = c;
    // Standing about, the player is caught within half a minute and the night is held behind its
    // outcome; what the settings cost does not depend on who hunts, so nobody does.
    if (GameObject* enemies = World::get().findByPath("Enemies")) enemies->setActive(false);
    // The night's first seconds are busier than the rest; they are played before anything is measured.
    for (int i = 0; i < kBlock * 2; ++i) {
      Input::setAxis("Vertical", Input::Source::Driver, (i / 60) % 2 ? -1.0f : 1.0f);
      Input::beginFrame();
      World::get().frame(1.0f / 60.0f);
    }
    return found;
  }();
  return player;
}

PlayerSettings away() {
  PlayerSettings p;
  p.lookSensitivityX = 2.0f;
  p.lookSensitivityY = 1.5f;
  p.invertLook = true;
  p.fieldOfView = 80.0f;
  p.brightness = 1.4f;
  p.masterVolume = 0.7f;
  p.musicVolume = 0.5f;
  p.effectsVolume = 0.8f;
  p.joystickMode = JoystickMode::Floating;
  p.leftHanded = true;
  p.frameRateCap = FrameRateCap::Fps60;
  p.vibration = false;
  p.keys[size_t(KeyAction::Fire)] = "x";
  return p;
}

double threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Runs the frames: a warm-up block, then `a` and `b` in blocks ordered a b b a; `each(inA,
// frameInBlock)` runs before every frame.
template <class Each> void interleave(benchmark::State& state, const char* aName, const char* bName, Each&& each) {
  CharacterController* player = gamePlay();
  if (!player) {
    state.SkipWithError("GamePlay without its player");
    return;
  }
  const Vec3 start = player->transform()->position();
  std::vector<double> a, b;
  a.reserve(1 << 16);
  b.reserve(1 << 16);
  int frame = 0, held = 0;
  for (auto _ : state) {
    const int block = frame / kBlock - 1, inBlock = frame % kBlock;   // block -1 warms up
    const bool inA = block < 0 || block % 4 == 0 || block % 4 == 3;
    if (inBlock == 0) player->teleport(start, 0.0f);
    each(inA, inBlock);
    Input::setAxis("Vertical", Input::Source::Driver, (inBlock / 60) % 2 ? -1.0f : 1.0f);
    Input::beginFrame();
    const double t0 = threadMicros();
    World::get().frame(1.0f / 60.0f);
    const double us = threadMicros() - t0;
    state.SetIterationTime(us / 1e6);
    // The first frames of a block settle the switch; they count for neither.
    if (block >= 0 && inBlock >= 10) (inA ? a : b).push_back(us);
    if (Time::timeScale() == 0.0f) ++held;
    ++frame;
  }
  Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
  PlayerSettings::set(PlayerSettings{});
  // Frames of a night held by a dialogue or an outcome (none, for the figures to mean anything).
  state.counters["held_frames"] = held;
  state.counters[std::string(aName) + "_us"] = mean(a);
  state.counters[std::string(bName) + "_us"] = mean(b);
  state.counters["difference_us"] = mean(a) - mean(b);
  // The spread of the difference of two means, so a reader can tell a cost from noise.
  state.counters["difference_stderr_us"] = std::sqrt(variance(a) / double(std::max<size_t>(1, a.size())) +
                                                     variance(b) / double(std::max<size_t>(1, b.size())));
}

void BM_GamePlayHeadlessFrame_SettingsAwayVsDefaults(benchmark::State& state) {
  interleave(state, "away", "defaults", [](bool inA, int inBlock) {
    if (inBlock == 0) PlayerSettings::set(inA ? away() : PlayerSettings{});
  });
}
BENCHMARK(BM_GamePlayHeadlessFrame_SettingsAwayVsDefaults)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kBlock * 41);

void BM_GamePlayHeadlessFrame_SettingChangingVsResting(benchmark::State& state) {
  interleave(state, "changing", "resting", [](bool inA, int inBlock) {
    PlayerSettings p = PlayerSettings::current();
    p.fieldOfView = inA ? 60.0f + float(inBlock % 30) : 65.0f;
    PlayerSettings::set(p);
  });
}
BENCHMARK(BM_GamePlayHeadlessFrame_SettingChangingVsResting)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kBlock * 41);

}  // namespace

BENCHMARK_MAIN();
