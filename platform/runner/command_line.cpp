/*
 * Turns the program's arguments into an Options, stopping at the first bad one with a message, the
 * usage text and code 2. parseCommandLine() walks the arguments once, and the small parsers above
 * it accept a value only if the whole string is well formed and in range. Most options just fill a
 * field, so a repeated one keeps its last value. --network and --set act at once on state outside
 * Options, and a later error does not undo them.
 */
#include "platform/runner/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/app/app.h"
#include "platform/core/untrusted.h"
#include "platform/data/scene_manager.h"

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

}  // namespace

int usageError(const std::string& msg) {
  std::fprintf(stderr, "belzora: %s\n%s", msg.c_str(), kUsage);
  return 2;
}

void printUsage() { std::fputs(kUsage, stdout); }

namespace {

// errno is cleared first because strtoll sets it on overflow but never resets it. "12x" is refused
// since end stops at the x, and "" since end never moves from s.
bool parseInt(const char* s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return errno == 0 && end && *end == 0 && end != s;
}

// Seconds as a plain finite number: "", "nan", "inf" and 1e300 are refused, not run forever.
constexpr double kMaxSeconds = 1e7;   // about 116 days of frames
// Refusing negatives keeps -1 free to mean "not given" in Options. `out` is written even when the
// result is false.
bool parseSeconds(const char* s, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s, &end);
  return errno == 0 && end && end != s && *end == 0 && std::isfinite(out) && out >= 0 && out <= kMaxSeconds;
}

// "WxH" and nothing after it.
bool parseSize(const char* s, int& w, int& h) {
  // For "1280x720" the first pass reads 1280, stops at the x and steps over it; the second reads
  // 720 and must end at the terminator. w and h are written only on success.
  long long v[2];
  const char* p = s;
  for (int i = 0; i < 2; ++i) {
    // strtoll would skip spaces and take a sign, so "1280x +720" has to be refused here. This also
    // catches a missing number, as in "1280x".
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    errno = 0;
    v[i] = std::strtoll(p, &end, 10);
    if (errno != 0 || v[i] < 64 || v[i] > 8192) return false;
    p = end;
    if (i == 0 && *p++ != 'x') return false;
  }
  if (*p != 0) return false;
  w = int(v[0]);
  h = int(v[1]);
  return true;
}

}  // namespace

int parseCommandLine(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances i past the value, so the loop does not read it as an option; a value that starts
    // with dashes is therefore taken as it stands. Null means the arguments ran out.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--headless") o.headless = true;
    else if (a == "--validate") o.validate = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--scene" || a == "--data-dir" || a == "--script" || a == "--dump" || a == "--screenshot" ||
             a == "--seed" || a == "--frames" || a == "--seconds" || a == "--size" || a == "--network" || a == "--set") {
      const char* v = next();
      if (!v) return usageError(a + " needs a value");
      std::string val = v;
      // A path or name that is empty would silently mean "the default"; say so instead.
      if (val.empty() && a != "--set") return usageError(a + " needs a value, not an empty one");
      if (a == "--scene") {
        std::string why;
        if (!SceneManager::validSceneName(val, &why)) return usageError("--scene " + excerpt(val) + ": " + why);
        o.scene = val;
      } else if (a == "--data-dir") o.dataDir = val;
      else if (a == "--script") o.script = val;
      else if (a == "--dump") o.dump = val;
      else if (a == "--screenshot") o.screenshot = val;
      else if (a == "--seed") {
        long long n;
        if (!parseInt(v, n) || n < 0) return usageError("--seed needs a whole number from 0 to 9223372036854775807");
        o.seed = uint64_t(n);
        o.seedGiven = true;
      } else if (a == "--frames") {
        long long n;
        if (!parseInt(v, n) || n < 0) return usageError("--frames needs a whole number from 0 to 9223372036854775807");
        // Zero is a real request here: only the initial -1 means that no limit was given.
        o.frames = n;
      } else if (a == "--seconds") {
        if (!parseSeconds(v, o.seconds)) return usageError("--seconds needs a number of seconds from 0 to 1e7");
      } else if (a == "--size") {
        int w = 0, h = 0;
        if (!parseSize(v, w, h)) return usageError("--size needs WxH from 64 to 8192 each, e.g. 1280x720");
        o.width = w;
        o.height = h;
      } else if (a == "--network") {
        if (val == "none") App::setReachabilityOverride(0);
        else if (val == "carrier") App::setReachabilityOverride(1);
        else if (val == "wifi") App::setReachabilityOverride(2);
        else return usageError("--network needs none, carrier or wifi");
      } else if (a == "--set") {
        // Splits at the first '=', so "a=b=c" sets a to "b=c" and "a=" sets a to an empty value.
        // An empty argument, let through above, fails here for want of an '='.
        const size_t eq = val.find('=');
        if (eq == std::string::npos || eq == 0) return usageError("--set needs KEY=VALUE");
        Settings::set(val.substr(0, eq), val.substr(eq + 1));
      }
    } else {
      return usageError("unknown option " + excerpt(a));
    }
  }
  // Checked after the loop so that the order of the two options does not matter. Both start at -1,
  // so 0 or more means the option was given.
  if (o.frames >= 0 && o.seconds >= 0) return usageError("give --frames or --seconds, not both");
  return 0;
}

}  // namespace bz
