// Game-state costs: saving and loading the progress record, and one countdown frame of the
// level controller. Also reported as a share of the 16.7 ms frame of a 60 Hz phone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "state/GameController.h"
#include "state/GameManager.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"
#include "bench/bench_share.h"

using namespace bz;

namespace {

std::string dataDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/belzora-bench-state-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}

void freshState() {
  App::setHeadless(true);
  Log::setEcho(false);
  Log::setEnabled(false);
  App::setPersistentDataPath(dataDir());
  Prefs::open(dataDir());
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
}


// A save of the default record that is already on disk: digest copy, two serialisations,
// SHA-256, and reading the file back to find there is nothing to write.
void BM_SaveProgress(benchmark::State& state) {
  freshState();
  bench::FrameShare share;
  for (auto _ : state) SaveLoad::SaveProgress();
  share.report(state);
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMicrosecond);

// A save that changes the file: the same plus the atomic write (temporary file, fsync, rename).
void BM_SaveProgressChanged(benchmark::State& state) {
  freshState();
  bench::FrameShare share;
  for (auto _ : state) {
    SaveData::Instance->Coins ^= 1;
    SaveLoad::SaveProgress();
  }
  share.report(state);
}
BENCHMARK(BM_SaveProgressChanged)->Unit(benchmark::kMicrosecond);

// Everything of a save but the disk: what the record itself costs.
void BM_SaveProgressTextAndDigest(benchmark::State& state) {
  freshState();
  bench::FrameShare share;
  for (auto _ : state) {
    SaveData::Instance->hashOfSaveData = SaveLoad::HashGenerator(SaveLoad::SaveObjectJSON());
    std::string text = SaveLoad::ToText(*SaveData::Instance);
    benchmark::DoNotOptimize(text);
  }
  share.report(state);
}
BENCHMARK(BM_SaveProgressTextAndDigest)->Unit(benchmark::kMicrosecond);

// A reload as callers do it: a fresh default record, read, parse, verify.
void BM_LoadProgress(benchmark::State& state) {
  freshState();
  SaveLoad::SaveProgress();
  bench::FrameShare share;
  for (auto _ : state) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
  }
  share.report(state);
}
BENCHMARK(BM_LoadProgress)->Unit(benchmark::kMicrosecond);

// One frame of a time-limited level: the controller's countdown and its timer text.
void BM_CountdownFrame(benchmark::State& state) {
  freshState();
  World::get().start(true);
  World::get().clearAll();
  GameManager::Instance() = GameManager();
  World::get().createObject("SFXController");
  GameObject* g = World::get().createObject("GameController");
  g->tag = "GameController";
  auto* c = g->addComponent<GameController>();
  GameObject* t = World::get().createObject("Timer");
  c->Game_Elements.Timer = t;
  c->Game_Elements.Timer_txt = t->addComponent<Text>();
  Level_Data level;
  level.Objectives = {{nullptr, "Escape"}};
  level.isTimeBased = true;
  level.Minutes = 60;
  c->Levels = {level};
  World::get().frame(1.0f / 60.0f);
  bench::FrameShare share;
  for (auto _ : state) {
    c->GameTimer();
    if (c->LevelTime < 60.0f) c->LevelTime = 3600.0f;
  }
  share.report(state);
  World::get().clearAll();
}
BENCHMARK(BM_CountdownFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
