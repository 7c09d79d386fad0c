// True cold load: the real program started in a fresh process, to its first frame, clips, textures
// and shaders included, with a data folder of its own each time (a first launch: no save, no
// preferences, no clip cache) and the navigation mesh already baked.
//   headless:            belzora --headless --scene S --frames 1
//   windowed_cold_clips: belzora --scene S --frames 1 (offscreen window, a sound device that
//                        plays into nothing, no clip made before)
//   windowed_warm_clips: the same with every clip in the clip cache and every procedural texture
//                        in the render cache from an earlier start (a second launch)
// Reported: time to the first frame (the program's own start-up report; before main, loading,
// the first frame), the whole process to its exit and its peak memory. With BELZORA_BEFORE_EXE naming an older
// build, each start of ours is paired with one of it in the same iteration (before_process_ms).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string tempDir(const char* what) {
  std::string t = (fs::temp_directory_path() / (std::string("belzora-bench-") + what + "-XXXXXX")).string();
  return mkdtemp(t.data()) ? t : std::string();
}

struct Start {
  bool ok = false;
  double toFirstFrameMs = 0, beforeMainMs = 0, loadMs = 0, firstFrameMs = 0, processMs = 0, peakMiB = 0;
  bool reported = false;
};

// One start of `exe`; `env` entries override the inherited environment.
Start runOnce(const std::string& exe, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  Start s;
  const std::string errFile = tempDir("err") + "/stderr";
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('='));
    bool replaced = false;
    for (const std::string& o : env) replaced |= o.compare(0, key.size() + 1, key + "=") == 0;
    if (!replaced) envs.push_back(kv);
  }
  envs.insert(envs.end(), env.begin(), env.end());
  envs.push_back("BELZORA_STARTUP_REPORT=1");
  std::vector<char*> envp, argv;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exeCopy = exe;
  argv.push_back(exeCopy.data());
  std::vector<std::string> argsCopy = args;
  for (auto& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const long long t0 = nowNs();
  const bool spawned = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0;
  int status = 0;
  struct rusage use {};
  if (spawned) wait4(pid, &status, 0, &use);
  s.peakMiB = double(use.ru_maxrss) / 1024.0;
  const long long t1 = nowNs();
  posix_spawn_file_actions_destroy(&fa);
  s.ok = spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  s.processMs = double(t1 - t0) / 1e6;
  std::ifstream in(errFile);
  std::string line;
  while (std::getline(in, line)) {
    long long mainNs = 0, loadedNs = 0, frameNs = 0;
    if (std::sscanf(line.c_str(), "startup: main %lld loaded %lld first_frame %lld", &mainNs, &loadedNs, &frameNs) == 3) {
      s.reported = true;
      s.beforeMainMs = double(mainNs - t0) / 1e6;
      s.loadMs = double(loadedNs - mainNs) / 1e6;
      s.firstFrameMs = double(frameNs - loadedNs) / 1e6;
      s.toFirstFrameMs = double(frameNs - t0) / 1e6;
    }
  }
  if (!s.reported) s.toFirstFrameMs = s.processMs;   // an older build that does not say
  std::error_code ec;
  fs::remove_all(fs::path(errFile).parent_path(), ec);
  return s;
}

enum Mode { kHeadless, kWindowedColdClips, kWindowedWarmClips };

struct Setup {
  std::string navCache, clipCache, renderCache;
};

// The navigation mesh baked and (for the warm case) every clip made, once, by an untimed start.
const Setup& setup() {
  static Setup s = [] {
    Setup st{tempDir("navcache"), tempDir("clipcache"), tempDir("rendercache")};
    const std::string data = tempDir("warmup");
    runOnce(BELZORA_EXE, {"--scene", "GamePlay", "--seconds", "4", "--data-dir", data},
            {"BELZORA_NAVMESH_CACHE=" + st.navCache, "BELZORA_CLIP_CACHE=" + st.clipCache, "BELZORA_RENDER_CACHE=" + st.renderCache,
             "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"});
    std::error_code ec;
    fs::remove_all(data, ec);
    return st;
  }();
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ColdStart(benchmark::State& state, const char* scene, Mode mode) {
  const Setup& st = setup();
  const char* before = std::getenv("BELZORA_BEFORE_EXE");
  std::vector<double> first, pre, load, frame, proc, peak, beforeProc, beforeFirst, beforePeak;
  int failed = 0, iteration = 0;
  for (auto _ : state) {
    const std::string data = tempDir("data");
    std::vector<std::string> args = {"--scene", scene, "--frames", "1", "--data-dir", data};
    std::vector<std::string> env = {"BELZORA_NAVMESH_CACHE=" + st.navCache, "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"};
    if (mode == kHeadless) args.insert(args.begin(), "--headless");
    else env.push_back("SDL_VIDEODRIVER=offscreen");
    if (mode == kWindowedWarmClips) {
      env.push_back("BELZORA_CLIP_CACHE=" + st.clipCache);
      env.push_back("BELZORA_RENDER_CACHE=" + st.renderCache);
    }
    auto ours = [&] {
      const Start s = runOnce(BELZORA_EXE, args, env);
      failed += !s.ok || !s.reported;
      first.push_back(s.toFirstFrameMs);
      pre.push_back(s.beforeMainMs);
      load.push_back(s.loadMs);
      frame.push_back(s.firstFrameMs);
      proc.push_back(s.processMs);
      peak.push_back(s.peakMiB);
      state.SetIterationTime(s.toFirstFrameMs / 1000.0);
    };
    auto theirs = [&] {
      const std::string data2 = tempDir("data");
      std::vector<std::string> a2 = args;
      a2[a2.size() - 1] = data2;
      const Start b = runOnce(before, a2, env);
      beforeProc.push_back(b.processMs);
      beforeFirst.push_back(b.toFirstFrameMs);
      beforePeak.push_back(b.peakMiB);
      std::error_code ec;
      fs::remove_all(data2, ec);
    };
    // Paired, in turns, so a busy moment of the machine falls on both.
    if (before && iteration % 2) theirs();
    ours();
    if (before && iteration % 2 == 0) theirs();
    ++iteration;
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  if (failed) state.SkipWithError("a start failed or gave no start-up report");
  state.counters["to_first_frame_ms"] = median(first);
  state.counters["before_main_ms"] = median(pre);
  state.counters["load_ms"] = median(load);
  state.counters["first_frame_ms"] = median(frame);
  state.counters["process_ms"] = median(proc);
  state.counters["peak_mib"] = median(peak);
  if (before) {
    state.counters["before_process_ms"] = median(beforeProc);
    state.counters["before_to_first_frame_ms"] = median(beforeFirst);
    state.counters["process_over_before"] = median(proc) / std::max(1e-9, median(beforeProc));
    state.counters["before_peak_mib"] = median(beforePeak);
  }
}

BENCHMARK_CAPTURE(BM_ColdStart, GamePlay_headless, "GamePlay", kHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_ColdStart, SplashScreen_headless, "SplashScreen", kHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_ColdStart, GamePlay_windowed_cold_clips, "GamePlay", kWindowedColdClips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_ColdStart, GamePlay_windowed_warm_clips, "GamePlay", kWindowedWarmClips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_ColdStart, SplashScreen_windowed_warm_clips, "SplashScreen", kWindowedWarmClips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
