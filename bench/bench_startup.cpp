// Cold start: the game binary run headless to its first splash frame (budget 30 ms), and the
// steps of that start inside one process, to show where the time goes.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

using namespace bz;

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The game binary beside this one in the build folder.
std::string gameBinary() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string p = n > 0 ? std::string(self, size_t(n)) : std::string("./bench_startup");
  return p.substr(0, p.rfind('/') + 1) + "belzora";
}

std::string dataDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/belzora-bench-frontend-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}

// The whole process: spawn, static set-up, the engine's start, the splash loaded and its
// first frame, then the exit. A fresh data folder each time, so it is a first launch.
void BM_ColdStartToFirstSplashFrame_Headless(benchmark::State& state) {
  const std::string exe = gameBinary();
  std::vector<double> times;
  int n = 0;
  for (auto _ : state) {
    const std::string dir = dataDir() + "/cold" + std::to_string(n++);
    std::vector<std::string> args{exe, "--headless", "--scene", "SplashScreen", "--frames", "1", "--network", "none", "--data-dir", dir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
    pid_t pid = 0;
    const auto t0 = Clock::now();
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the game");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double d = ms(t0, Clock::now());
    posix_spawn_file_actions_destroy(&fa);
    times.push_back(d);
    state.SetIterationTime(d / 1000.0);
  }
  state.counters["median_ms"] = median(times);
  state.counters["%_of_30ms"] = 100.0 * (median(times) / 30.0);
}
BENCHMARK(BM_ColdStartToFirstSplashFrame_Headless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The steps of that start inside one process (each once: they run once in a real start).
void BM_ColdStartSteps(benchmark::State& state) {
  for (auto _ : state) {
    Log::setEcho(false);
    App::setHeadless(true);
    App::setScreenSize(1280, 720);
    App::setPersistentDataPath(dataDir() + "/steps");
    const auto t0 = Clock::now();
    Prefs::open(App::persistentDataPath());
    const auto t1 = Clock::now();
    World::get().start(true);
    runStartupHooks();
    const auto t2 = Clock::now();
    SceneManager::loadBuildList();
    const bool ok = SceneManager::loadSceneImmediate("SplashScreen");
    const auto t3 = Clock::now();
    World::get().frame(1.0f / 60.0f);
    const auto t4 = Clock::now();
    if (!ok) state.SkipWithError("no splash");
    state.counters["prefs_ms"] = ms(t0, t1);
    state.counters["engine_start_ms"] = ms(t1, t2);
    state.counters["splash_load_ms"] = ms(t2, t3);
    state.counters["first_frame_ms"] = ms(t3, t4);
    state.SetIterationTime(ms(t0, t4) / 1000.0);
  }
}
BENCHMARK(BM_ColdStartSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
