/*
 * Runs the program from the command line to its exit code. Arguments become an Options value; then
 * display mode, data folder, preferences and random seed are settled before the world starts.
 * After that, either every scene in the build list and every template is loaded once for
 * validation, or one scene is loaded and frames run until a quit request, a frame limit or the end
 * of a script. Screenshot and dump are made before the world shuts down, while its state still
 * exists.
 */
#include "platform/app/main_loop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/app/app.h"
#include "platform/app/driver.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/load_context.h"
#include "platform/data/scene_loader.h"
#include "platform/input/input.h"

namespace bz {

namespace {

const char* kUsage =
    "usage: belzora [--headless] [--scene NAME] [--data-dir DIR] [--seed N]\n"
    "               [--frames N | --seconds S] [--script FILE] [--dump FILE|-]\n"
    "               [--screenshot FILE.png] [--size WxH] [--validate] [--help]\n"
    "               [--network none|carrier|wifi] [--set KEY=VALUE]...\n"
    "\n"
    "  --headless      no window, no sound device; exact 1/60 s frames (deterministic)\n"
    "  --scene NAME    start in this scene instead of the first of the build list\n"
    "  --data-dir DIR  persistent data folder (save file, preferences, analytics log)\n"
    "  --seed N        seed of the game's random draws\n"
    "  --frames N      stop after N frames; --seconds S after S seconds of frames\n"
    "  --script FILE   run a JSON array of driver steps, then stop\n"
    "  --dump FILE|-   write the state dump when the run ends\n"
    "  --screenshot F  write the last rendered frame to a PNG\n"
    "  --size WxH      window (or virtual screen) size, default 1280x720\n"
    "  --validate      load every scene and template, exit 1 on any data fault\n"
    "  --network MODE  pretend the network is unreachable, on carrier data or on wifi\n"
    "  --set KEY=VAL   a named setting for the stand-in services (tests)\n";

struct Options {
  bool headless = false;
  std::string scene;
  std::string dataDir;
  // Kept apart from the seed so that a windowed run can tell a chosen seed from the default and
  // use the clock instead.
  bool seedGiven = false;
  uint64_t seed = 1;
  // Negative means not given, here and for seconds, so an explicit 0 is a real limit: without a
  // script the loop then ends before its first frame.
  long long frames = -1;
  double seconds = -1;
  std::string script;
  std::string dump;
  std::string screenshot;
  int width = 1280, height = 720;
  bool validate = false;
  bool help = false;
};

// Returns the exit code, so a caller can report and leave in one statement; 2 tells a bad command
// line from a run that failed with 1.
int usageError(const std::string& msg) {
  std::fprintf(stderr, "belzora: %s\n%s", msg.c_str(), kUsage);
  return 2;
}

// strtoll alone would read "12abc" as 12 and clip a number that is too large. The checks refuse
// both, and an empty string too, where end stays at s.
bool parseInt(const char* s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return errno == 0 && end && *end == 0 && end != s;
}

// Returns 0 to go on, otherwise the exit code. Unlike the other options, --network and --set take
// effect right here and leave nothing in Options.
int parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto need = [&](const char* what) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      // Moves i onto the value, so the loop does not read it as the next option.
      return argv[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--validate") o.validate = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--scene" || a == "--data-dir" || a == "--script" || a == "--dump" || a == "--screenshot" ||
             a == "--seed" || a == "--frames" || a == "--seconds" || a == "--size" || a == "--network" || a == "--set") {
      const char* v = need(a.c_str());
      if (!v) return usageError(a + " needs a value");
      std::string val = v;
      if (a == "--scene") o.scene = val;
      else if (a == "--data-dir") o.dataDir = val;
      else if (a == "--script") o.script = val;
      else if (a == "--dump") o.dump = val;
      else if (a == "--screenshot") o.screenshot = val;
      else if (a == "--seed") {
        long long n;
        if (!parseInt(v, n) || n < 0) return usageError("--seed needs a whole number");
        o.seed = uint64_t(n);
        o.seedGiven = true;
      } else if (a == "--frames") {
        long long n;
        if (!parseInt(v, n) || n < 0) return usageError("--frames needs a whole number");
        o.frames = n;
      } else if (a == "--seconds") {
        char* end = nullptr;
        o.seconds = std::strtod(v, &end);
        if (!end || *end || o.seconds < 0) return usageError("--seconds needs a number of seconds");
      } else if (a == "--size") {
        int w = 0, h = 0;
        if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192)
          return usageError("--size needs WxH, e.g. 1280x720");
        o.width = w;
        o.height = h;
      } else if (a == "--network") {
        if (val == "none") App::setReachabilityOverride(0);
        else if (val == "carrier") App::setReachabilityOverride(1);
        else if (val == "wifi") App::setReachabilityOverride(2);
        else return usageError("--network needs none, carrier or wifi");
      } else if (a == "--set") {
        // Splits at the first equals sign: "mode=a=b" sets mode to "a=b", and "mode=" sets an
        // empty value.
        const size_t eq = val.find('=');
        if (eq == std::string::npos || eq == 0) return usageError("--set needs KEY=VALUE");
        Settings::set(val.substr(0, eq), val.substr(eq + 1));
      }
    } else {
      return usageError("unknown option " + a);
    }
  }
  if (o.frames >= 0 && o.seconds >= 0) return usageError("give --frames or --seconds, not both");
  return 0;
}

// A variable that is set but empty counts as unset. A named SDL driver is enough by itself, since
// it may need neither X nor Wayland.
bool haveDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return (d && *d) || (w && *w) || (v && *v);
}

int runValidation() {
  std::string err;
  if (!SceneManager::loadBuildList(&err)) {
    std::fprintf(stderr, "belzora --validate: %s\n", err.c_str());
    return 1;
  }
  resetDataFaults();
  int scenes = 0, faults = 0;
  for (const std::string& name : SceneManager::buildList()) {
    // The fault counter runs on across scenes, so each one is charged the difference: 3 before and
    // 5 after makes 2 faults.
    const int before = totalDataFaults();
    if (!SceneManager::loadSceneImmediate(name)) {
      // A scene that does not load adds exactly one fault and is left out of the scene count; the
      // remaining scenes are still checked.
      ++faults;
      std::fprintf(stderr, "validate: scene %s cannot be loaded\n", name.c_str());
      continue;
    }
    ++scenes;
    const int n = totalDataFaults() - before;
    faults += n;
    std::fprintf(stderr, "validate: scene %s: %d fault%s\n", name.c_str(), n, n == 1 ? "" : "s");
  }
  World::get().unloadSceneObjects();
  // Every template too, instanced once on its own.
  std::error_code ec;
  int prefabs = 0;
  for (auto& e : std::filesystem::directory_iterator(assetPath("prefabs"), ec)) {
    if (e.path().extension() != ".json") continue;
    const std::string name = e.path().stem().string();
    // Taken before the lookup, so faults counted while the template is read are included with
    // those from instancing it.
    const int before = totalDataFaults();
    const Prefab* p = Assets::find<Prefab>(name);
    if (!p) {
      ++faults;
      std::fprintf(stderr, "validate: template %s cannot be read\n", name.c_str());
      continue;
    }
    // Destroyed at once, so templates do not pile up in the world while the rest are checked.
    if (GameObject* g = World::get().instantiate(*p)) World::get().destroyImmediate(g);
    ++prefabs;
    faults += totalDataFaults() - before;
  }
  World::get().unloadSceneObjects();
  std::printf("validate: %d scenes, %d templates, %d faults\n", scenes, prefabs, faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int runMain(int argc, char** argv) {
  Options o;
  if (int rc = parse(argc, argv, o)) return rc;
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  bool headless = o.headless || o.validate;
  // Without a display, a screenshot still needs the renderer and gets SDL's offscreen driver; any
  // other run falls back to headless.
  if (!headless && !haveDisplay()) {
    if (!o.screenshot.empty()) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);  // render without an X server
    } else {
      std::fprintf(stderr, "belzora: no display found; running headless\n");
      headless = true;
    }
  }
  // The fallback above keeps the renderer when a screenshot is wanted, so this is reached only
  // with --headless or --validate.
  if (headless && !o.screenshot.empty()) return usageError("--screenshot needs the renderer; drop --headless");
  if (headless) {
    // The final 0 leaves a driver already chosen in the environment as it is.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  App::setHeadless(headless);
  App::setScreenSize(o.width, o.height);
  App::setPersistentDataPath(o.dataDir.empty() ? App::persistentDataPath() : o.dataDir);
  Prefs::open(App::persistentDataPath());
  // Headless runs use seed 1 unless told otherwise, so that they repeat; a windowed run without
  // --seed starts from the clock.
  Random::seed(o.seedGiven || headless ? o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

  Driver driver;
  if (!o.script.empty()) {
    std::string err;
    // Loaded before the world starts, so a bad script can end the run with nothing to shut down.
    if (!driver.load(o.script, err)) return usageError(err);
  }

  World& world = World::get();
  world.start(headless);
  runStartupHooks();

  if (o.validate) {
    const int rc = runValidation();
    world.shutdown();
    return rc;
  }

  std::string err;
  if (!SceneManager::loadBuildList(&err)) {
    std::fprintf(stderr, "belzora: %s\n", err.c_str());
    world.shutdown();
    return 1;
  }
  std::string first = o.scene;
  if (first.empty()) {
    if (SceneManager::buildList().empty()) {
      std::fprintf(stderr, "belzora: the build list is empty\n");
      world.shutdown();
      return 1;
    }
    first = SceneManager::buildList().front();
  }
  if (!SceneManager::loadSceneImmediate(first)) {
    std::fprintf(stderr, "belzora: cannot load scene \"%s\"\n", first.c_str());
    world.shutdown();
    return 1;
  }

  // Headless runs with nothing else to bound them stop after a 10 s demo.
  if (headless && o.script.empty() && o.frames < 0 && o.seconds < 0) o.seconds = 10;
  // Seconds become a rounded count of 1/60 s frames: 0.51 s is 30.6, plus 0.5 and cut gives 31. A
  // windowed run counts frames too, not clock time. -1 means no limit.
  long long frameLimit = o.frames >= 0 ? o.frames : o.seconds >= 0 ? (long long)(o.seconds * 60.0 + 0.5) : -1;
  const bool scripted = !o.script.empty();

  int rc = 0;
  long long frames = 0;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    if (App::quitRequested()) break;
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
    // A script is never cut short by the limit. One that is done after 20 frames with --frames 60
    // goes on to 60, and one that needs 100 gets them.
    if (scripted ? (!scriptRunning && (frameLimit < 0 || limitReached)) : limitReached) break;

    float dt = 1.0f / 60.0f;
    if (!headless) {
      auto now = std::chrono::steady_clock::now();
      // After a long stall the game advances by 0.1 s at most, not by one huge step.
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
      if (frames == 0) dt = 1.0f / 60.0f;
      // Without vsync the frame-rate cap keeps a desktop from spinning.
      if (App::targetFrameRate() > 0) {
        const float want = 1.0f / float(App::targetFrameRate());
        // At a target of 30, want is 33.3 ms: a frame that took 10 ms sleeps 23.3 ms and dt
        // becomes 33.3 ms. Resetting last after the sleep keeps the wait from being counted again
        // in the next frame.
        if (dt < want) {
          std::this_thread::sleep_for(std::chrono::duration<float>(want - dt));
          now = std::chrono::steady_clock::now();
          dt = std::min(0.1f, dt + (want - dt));
          last = now;
        }
      }
    }
    world.frame(dt);
    ++frames;
  }

  // A failed script skips the screenshot, but the dump below is still written and the exit code
  // stays 1.
  if (!o.screenshot.empty() && rc == 0) {
    if (!App::takeScreenshot(o.screenshot)) {
      std::fprintf(stderr, "belzora: screenshot %s failed\n", o.screenshot.c_str());
      rc = 1;
    } else {
      log("screenshot written to " + o.screenshot);
    }
  }
  if (!o.dump.empty()) {
    std::string derr;
    if (!writeDump(o.dump, &derr)) {
      std::fprintf(stderr, "belzora: dump failed: %s\n", derr.c_str());
      if (rc == 0) rc = 1;
    }
  }
  Prefs::save();
  world.shutdown();
  return rc;
}

}  // namespace bz
