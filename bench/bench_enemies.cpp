// The enemies in the game-play scene on the hard difficulty: Belzora and Hulvek chasing the
// walking player on the first floor and the stone keeper hunting up from the cellar.
//  - the enemies' own cost a frame: their two EnemyScript steps, the stone keeper's step and
//    their sight searches (every 0.2 s), budget 20 us a frame on average;
//  - a whole headless frame of the scene meanwhile, budget 0.15 ms;
//  - a windowed 1280x720 frame with both of them on screen (reported; the frame budget is
//    16.7 ms, run it pinned to two cores: taskset -c 0,1).
// The cross is held up throughout, so the hunt goes on without blows ending it; every 4 s the
// scene is set up again (untimed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "enemies/EnemyScript.h"
#include "enemies/FieldOfView.h"
#include "enemies/Monster.h"
#include "enemies/cross_.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "state/GameController.h"
#include "state/GameManager.h"
#include "alloc_count.h"
#include "bench_stats.h"

using namespace bz;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kW = 1280, kH = 720;
constexpr int kRestage = 240;

using bench::mean;
using bench::median;

std::string dataDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/belzora-bench-enemies-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}

struct Scene {
  Window window;
  Renderer renderer;
  bool gl = false, loaded = false;
  CharacterController* player = nullptr;
  EnemyScript *belzora = nullptr, *hulvek = nullptr;
  Monster* monster = nullptr;
  GameController* level = nullptr;
};

EnemyScript* enemyAt(const char* path) {
  GameObject* o = World::get().findByPath(path);
  return o ? o->getComponent<EnemyScript>() : nullptr;
}

Scene& scene() {
  static Scene* s = [] {
    auto* st = new Scene;
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::setEcho(false);
    App::setHeadless(true);
    App::setScreenSize(kW, kH);
    App::setPersistentDataPath(dataDir());
    Prefs::open(dataDir());
    NavMesh::setCacheDirectory(dataDir() + "/navcache");
    GameManager::currentSelectedDifficultyLevel = DifficultyLevel::HARD;
    World::get().start(true);
    installMaterialProvider();
    st->loaded = SceneManager::loadSceneImmediate("GamePlay");
    for (int i = 0; i < 3; ++i) World::get().frame(1.0f / 60.0f);
    for (GameObject* o : World::get().findAllWithTag("Player"))
      if (auto* c = o->getComponent<CharacterController>(); c && c->isActiveAndEnabled()) st->player = c;
    st->belzora = enemyAt("Enemies/Belzora");
    st->hulvek = enemyAt("Enemies/Hulvek");
    if (GameObject* m = World::get().findByPath("Enemies/StoneMonster")) st->monster = m->getComponent<Monster>();
    st->level = findObjectOfType<GameController>();
    std::string err;
    if (st->window.open(kW, kH, "bench", &err)) {
      st->gl = st->renderer.init(kW, kH);
      Renderer::setActive(&st->renderer);
    } else {
      std::fprintf(stderr, "bench_enemies: %s\n", err.c_str());
    }
    return st;
  }();
  return *s;
}

// The player at the west end of the first-floor corridor looking east, the two hunters coming
// at them from 6 and 8 m, the stone keeper on the player's trail from the cellar.
void stage(Scene& s) {
  cross_::crossOn = true;
  // A level whose clock ran out pauses the game: its frames would cost next to nothing.
  s.level->LevelTime = std::max(s.level->LevelTime, 600.0f);
  const Vec3 playerAt(-6.6f, 3.25f, 6.4f);
  s.player->teleport(playerAt, 90.0f);
  struct Hunter { EnemyScript* e; Vec3 at; };
  for (const Hunter& h : {Hunter{s.belzora, {-0.6f, 3.2f, 6.4f}}, Hunter{s.hulvek, {1.4f, 3.2f, 6.2f}}}) {
    if (!h.e) continue;
    h.e->gameObject()->setActive(true);
    h.e->StandCheck = false;
    h.e->StandTimeDelayCheck = true;
    h.e->firsttouch = 0;
    if (h.e->Agent) {
      h.e->Agent->warp(h.at);
      h.e->Agent->isStopped = false;
    }
    h.e->FollowPlayerCheck = true;
  }
  if (s.monster) {
    s.monster->StopCheck = 0;
    s.monster->SightThePlayer = true;
  }
  EnemyScript::ObjectHitonGroundCheck = false;
}

void walkStep(Scene& s, int frame) {
  Input::setAxis("Vertical", Input::Source::Driver, 1.0f);
  if (frame % 120 == 60) s.player->setYaw(s.player->yaw() + 180.0f);   // up and down the corridor
}

bool ready(Scene& s, benchmark::State& state) {
  if (!s.loaded || !s.player || !s.belzora || !s.hulvek || !s.monster || !s.level) {
    state.SkipWithError("GamePlay without its player, both hunters and the stone keeper");
    return false;
  }
  return true;
}

bool stillPlaying(benchmark::State& state) {
  if (GameManager::Instance().GameStatus != "Loose") return true;
  state.SkipWithError("the level was lost during the run");
  return false;
}

void BM_EnemiesOwnCost_TwoHuntersChasingAndTheStoneKeeper(benchmark::State& state) {
  Scene& s = scene();
  if (!ready(s, state)) return;
  FieldOfView* eyes[2] = {s.belzora->gameObject()->getComponentInChildren<FieldOfView>(),
                          s.hulvek->gameObject()->getComponentInChildren<FieldOfView>()};
  stage(s);
  // The world steps everything else; these are stepped here, timed.
  for (Component* c : {static_cast<Component*>(s.belzora), static_cast<Component*>(s.hulvek), static_cast<Component*>(s.monster)})
    c->setEnabled(false);
  for (FieldOfView* f : eyes) f->stopAllCoroutines();
  std::vector<double> us;
  us.reserve(1 << 16);
  int frame = 0, seen = 0;
  uint64_t allocs = 0;
  for (auto _ : state) {
    if (frame % kRestage == 0) stage(s);
    walkStep(s, frame);
    Input::beginFrame();
    World::get().frame(1.0f / 60.0f);
    const uint64_t a0 = bench::allocations();
    auto t0 = std::chrono::steady_clock::now();
    s.belzora->Update();
    s.hulvek->Update();
    s.monster->Update();
    if (frame % 12 == 0)
      for (FieldOfView* f : eyes) f->FindVisibleTargets();
    const double d = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    allocs += bench::allocations() - a0;
    seen += int(eyes[0]->visibleTargets.size() + eyes[1]->visibleTargets.size());
    us.push_back(d);
    state.SetIterationTime(d / 1e6);
    ++frame;
  }
  for (Component* c : {static_cast<Component*>(s.belzora), static_cast<Component*>(s.hulvek), static_cast<Component*>(s.monster)})
    c->setEnabled(true);
  for (FieldOfView* f : eyes) f->startCoroutine(f->FindTargetsWithDelay(FieldOfView::kSearchInterval));
  Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
  if (!stillPlaying(state)) return;
  bench::report(state, us, "us");
  state.counters["ratio_to_20us"] = mean(us) / 20.0;
  state.counters["allocs_per_frame"] = double(allocs) / std::max(1, frame);
  state.counters["sightings_per_search"] = double(seen) / std::max(1, frame);
}
BENCHMARK(BM_EnemiesOwnCost_TwoHuntersChasingAndTheStoneKeeper)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_GamePlayHeadlessFrame_HuntersChasingPlayerWalking(benchmark::State& state) {
  Scene& s = scene();
  if (!ready(s, state)) return;
  std::vector<double> ms;
  ms.reserve(1 << 16);
  int frame = 0, chasing = 0;
  uint64_t allocs = 0;
  for (auto _ : state) {
    if (frame % kRestage == 0) stage(s);
    walkStep(s, frame);
    Input::beginFrame();
    const uint64_t a0 = bench::allocations();
    auto t0 = std::chrono::steady_clock::now();
    World::get().frame(1.0f / 60.0f);
    const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    allocs += bench::allocations() - a0;
    ms.push_back(d);
    state.SetIterationTime(d / 1000.0);
    chasing += int(s.belzora->FollowPlayerCheck) + int(s.hulvek->FollowPlayerCheck);
    ++frame;
  }
  Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
  if (!stillPlaying(state)) return;
  bench::report(state, ms, "ms");
  state.counters["ratio_to_0.15ms"] = mean(ms) / 0.15;
  state.counters["hunters_chasing"] = double(chasing) / std::max(1, frame);
  state.counters["allocs_per_frame"] = double(allocs) / std::max(1, frame);
}
BENCHMARK(BM_GamePlayHeadlessFrame_HuntersChasingPlayerWalking)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_GamePlayWindowedFrame_BothHuntersOnScreen_1280x720(benchmark::State& state) {
  Scene& s = scene();
  if (!ready(s, state)) return;
  if (!s.gl) { state.SkipWithError("no GL"); return; }
  UiSystem* ui = World::get().system<UiSystem>();
  std::vector<double> ms;
  int frame = 0, onScreen = 0;
  for (auto _ : state) {
    if (frame % kRestage == 0) stage(s);
    // Standing, looking down the corridor at them as they come.
    Input::setAxis("Vertical", Input::Source::Driver, 0.0f);
    Input::beginFrame();
    auto t0 = std::chrono::steady_clock::now();
    World::get().frame(1.0f / 60.0f);
    if (ui) ui->layout();
    s.renderer.renderFrame(false);
    glFinish();
    const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ms.push_back(d);
    state.SetIterationTime(d / 1000.0);
    if (Camera* cam = Camera::main()) {
      int both = 0;
      for (EnemyScript* e : {s.belzora, s.hulvek}) {
        const Vec3 p = cam->worldToScreenPoint(e->transform()->position() + Vec3(0, 1.2f, 0));
        both += p.z > 0 && p.x >= 0 && p.x <= kW && p.y >= 0 && p.y <= kH;
      }
      onScreen += both == 2;
    }
    ++frame;
  }
  state.counters["median_ms"] = median(ms);
  state.counters["mean_ms"] = mean(ms);
  state.counters["ratio_to_16.7ms"] = median(ms) / kFrameMs;
  state.counters["both_on_screen"] = double(onScreen) / std::max(1, frame);
  state.counters["drawn"] = s.renderer.stats().drawn;
}
BENCHMARK(BM_GamePlayWindowedFrame_BothHuntersOnScreen_1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
