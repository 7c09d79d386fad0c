#include "platform/runner/main_loop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/app/player_settings.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/untrusted.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/runner/command_line.h"
#include "platform/runner/driver.h"
#include "platform/runner/dump.h"
#include "platform/runner/validate.h"

namespace bz {

namespace {

bool haveDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return (d && *d) || (w && *w) || (v && *v);
}

// The first scene: --scene, else the first of the build list. False (said on stderr) when
// there is none to load.
bool loadFirstScene(const Options& o) {
  std::string err;
  if (!SceneManager::loadBuildList(&err)) {
    std::fprintf(stderr, "belzora: %s\n", err.c_str());
    return false;
  }
  std::string first = o.scene;
  if (first.empty()) {
    if (SceneManager::buildList().empty()) {
      std::fprintf(stderr, "belzora: the build list is empty\n");
      return false;
    }
    first = SceneManager::buildList().front();
  }
  if (!SceneManager::loadSceneImmediate(first)) {
    std::fprintf(stderr, "belzora: cannot load scene \"%s\"\n", first.c_str());
    return false;
  }
  return true;
}

// Seconds of the frame about to run: exact 1/60 s headless; the wall clock (capped at 0.1 s,
// held to the target frame rate) in a window.
float frameTime(bool headless, long long frame, std::chrono::steady_clock::time_point& last) {
  if (headless) return 1.0f / 60.0f;
  auto now = std::chrono::steady_clock::now();
  float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
  last = now;
  if (frame == 0) dt = 1.0f / 60.0f;
  // Without vsync the frame-rate cap keeps a desktop from spinning.
  if (const int fps = App::frameRateLimit(); fps > 0) {
    const float want = 1.0f / float(fps);
    if (dt < want) {
      std::this_thread::sleep_for(std::chrono::duration<float>(want - dt));
      last = std::chrono::steady_clock::now();
      dt = std::min(0.1f, want);
    }
  }
  return dt;
}

// BELZORA_STARTUP_REPORT=1: one line on stderr once the first frame is done, with the monotonic
// clock at main, at the first scene loaded and at the first frame, for the start-up benchmark.
long long monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
long long gMainNs = 0, gLoadedNs = 0;

// Plays from the first scene until the script, the frame limit or a quit ends the run, then
// writes the screenshot and the dump asked for. Returns the exit code.
int play(Options& o, bool headless, Driver& driver) {
  if (!loadFirstScene(o)) return 1;
  gLoadedNs = monotonicNs();
  const bool report = std::getenv("BELZORA_STARTUP_REPORT") != nullptr;

  // Headless runs with nothing else to bound them stop after a 10 s demo.
  if (headless && o.script.empty() && o.frames < 0 && o.seconds < 0) o.seconds = 10;
  const long long frameLimit = o.frames >= 0 ? o.frames : o.seconds >= 0 ? (long long)(o.seconds * 60.0 + 0.5) : -1;
  const bool scripted = !o.script.empty();

  int rc = 0;
  long long frames = 0;
  auto last = std::chrono::steady_clock::now();
  World& world = World::get();
  while (!App::quitRequested()) {
    Input::beginFrame();
    bool scriptRunning = false;
    if (scripted) {
      scriptRunning = driver.tick();
      if (driver.failed()) {
        std::fprintf(stderr, "belzora: %s\n", driver.failure().c_str());
        rc = 1;
        break;
      }
    }
    const bool limitReached = frameLimit >= 0 && frames >= frameLimit;
    if (scripted ? (!scriptRunning && (frameLimit < 0 || limitReached)) : limitReached) break;
    world.frame(frameTime(headless, frames, last));
    if (frames == 0 && report)
      std::fprintf(stderr, "startup: main %lld loaded %lld first_frame %lld\n", gMainNs, gLoadedNs, monotonicNs());
    ++frames;
  }

  if (!o.screenshot.empty() && rc == 0) {
    if (!App::takeScreenshot(o.screenshot)) {
      std::fprintf(stderr, "belzora: screenshot %s failed\n", o.screenshot.c_str());
      rc = 1;
    } else {
      log("screenshot written to " + o.screenshot);
    }
  }
  if (!o.dump.empty()) {
    std::string err;
    if (!writeDump(o.dump, &err)) {
      std::fprintf(stderr, "belzora: dump failed: %s\n", err.c_str());
      if (rc == 0) rc = 1;
    }
  }
  return rc;
}

}  // namespace

int runMain(int argc, char** argv) {
  gMainNs = monotonicNs();
  Options o;
  if (int rc = parseCommandLine(argc, argv, o)) return rc;
  if (o.help) {
    printUsage();
    return 0;
  }

  bool headless = o.headless || o.validate;
  if (!headless && !haveDisplay()) {
    if (!o.screenshot.empty()) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);  // render without an X server
    } else {
      std::fprintf(stderr, "belzora: no display found; running headless\n");
      headless = true;
    }
  }
  if (headless && !o.screenshot.empty()) return usageError("--screenshot needs the renderer; drop --headless");
  if (headless) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  App::setHeadless(headless);
  App::setScreenSize(o.width, o.height);
  if (!o.dataDir.empty() && !makeDirs(o.dataDir)) return usageError("--data-dir " + excerpt(o.dataDir, 200) + " is not a folder and cannot be made one");
  App::setPersistentDataPath(o.dataDir.empty() ? App::persistentDataPath() : o.dataDir);
  Prefs::open(App::persistentDataPath());
  PlayerSettings::open(App::persistentDataPath());
  Random::seed(o.seedGiven || headless ? o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

  // A bad script is a usage error, found before anything starts.
  Driver driver;
  if (!o.script.empty()) {
    std::string err;
    if (!driver.load(o.script, err)) return usageError(err);
  }

  World& world = World::get();
  world.start(headless);
  runStartupHooks();
  const int rc = o.validate ? runValidation() : play(o, headless, driver);
  // Validation wakes every scene but plays none: what their start-up wrote is not kept.
  if (!o.validate) {
    App::notifyLifecycle(AppEvent::Quitting);
    Prefs::save();
    PlayerSettings::save();
  }
  world.shutdown();
  return rc;
}

}  // namespace bz
