/*
 * Holds the application's process-wide state: data folder, network state, quit flag, frame rate
 * and screen values, text settings, and lists of callbacks for dumps, lifecycle events and
 * start-up. Each store is a static inside an accessor function, built on first use, so other
 * files' static initialisers can register callbacks in any order. Settings are looked up first
 * among values set in the process, then in the environment, then in the caller's default.
 * Listeners and hooks run in the order they were added.
 */
#include "platform/app/app.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/app/files.h"
#include "platform/app/player_settings.h"
#include "platform/core/log.h"

namespace bz {
namespace {
struct AppState {
  std::string dataPath;
  // Negative means no override.
  int reachOverride = -1;
  std::vector<std::string> urls;
  bool quit = false;
  // Zero or below means the game asks for no particular rate.
  int targetFps = -1;
  int refresh = 60;
  int vibrations = 0;
  bool headless = true;
  int width = 1280, height = 720;
  std::function<bool(const std::string&)> screenshot;
};
AppState& st() {
  static AppState s;
  return s;
}
// An empty variable counts as unset. The last resort is relative to the working directory.
std::string defaultDataPath() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/belzora";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/belzora";
  return "./belzora-data";
}
}  // namespace

// The first call without a folder set picks the default, creates it and claims its lock, so set
// another folder before anything asks for the path.
const std::string& App::persistentDataPath() {
  if (st().dataPath.empty()) setPersistentDataPath(defaultDataPath());
  return st().dataPath;
}
void App::setPersistentDataPath(const std::string& dir) {
  // Stored before the folder is created, so after a failure persistentDataPath() still returns
  // this path and doesn't try again on each call.
  st().dataPath = dir;
  if (!makeDirs(dir)) {
    logError("cannot create data folder " + dir);
    DataFolderLock::release();
    return;
  }
  DataFolderLock::claim(dir);
}
std::string App::bundleIdentifier() { return "com.duskhollow.belzora"; }
std::string App::productName() { return "Belzora"; }
std::string App::version() { return "0.1.0"; }
RuntimePlatform App::platform() { return RuntimePlatform::LinuxPlayer; }
std::string App::platformName() { return "LinuxPlayer"; }
bool App::isMobilePlatform() { return false; }

// The override wins over BELZORA_NETWORK, which wins over the interface check. A non-empty value
// other than "none" or "carrier" gives 2.
NetworkReachability App::internetReachability() {
  int o = st().reachOverride;
  if (o < 0) {
    if (const char* e = std::getenv("BELZORA_NETWORK"); e && *e) {
      std::string v(e);
      o = v == "none" ? 0 : v == "carrier" ? 1 : 2;
    }
  }
  if (o >= 0) return NetworkReachability(std::min(o, 2));
  // A non-loopback interface that is up counts as a local network. Callers poll this every
  // frame while they wait for the network, so the answer is kept for a second.
  static auto checkedAt = std::chrono::steady_clock::time_point{};
  static NetworkReachability cached = NetworkReachability::NotReachable;
  const auto now = std::chrono::steady_clock::now();
  // A zero time point means no check has been made yet, so the first call can't return the initial
  // value as an answer.
  if (checkedAt.time_since_epoch().count() != 0 && now - checkedAt < std::chrono::seconds(1)) return cached;
  checkedAt = now;
  cached = NetworkReachability::NotReachable;
  std::error_code ec;
  // With the error_code form, a folder that can't be opened gives an empty loop instead of an
  // exception, and the answer stays NotReachable.
  for (auto& d : std::filesystem::directory_iterator("/sys/class/net", ec)) {
    if (d.path().filename() == "lo") continue;
    std::ifstream in(d.path() / "operstate");
    std::string state;
    in >> state;
    if (state == "up") { cached = NetworkReachability::ReachableViaLocalAreaNetwork; break; }
  }
  return cached;
}
void App::setReachabilityOverride(int v) { st().reachOverride = v; }

void App::openURL(std::string_view url) {
  std::string u(url);
  // Recorded before any check, so openedURLs() also lists refused URLs and those not opened in
  // headless mode.
  st().urls.push_back(u);
  const bool known = u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0 || u.rfind("market://", 0) == 0 ||
                     u.rfind("mailto:", 0) == 0;
  if (!known) {
    logWarning("refused to open URL with an unknown scheme: " + u);
    return;
  }
  log("open URL: " + u);
  if (st().headless) return;
  // SDL starts the desktop's handler directly (no shell), so the URL is never interpreted.
  if (SDL_OpenURL(u.c_str()) != 0) logWarning(std::string("could not open URL: ") + SDL_GetError());
}
const std::vector<std::string>& App::openedURLs() { return st().urls; }
// Only raises a flag for quitRequested() to report; repeated calls log once.
void App::quit() {
  if (!st().quit) log("application quit requested");
  st().quit = true;
}
bool App::quitRequested() { return st().quit; }
void App::clearQuit() { st().quit = false; }
int App::targetFrameRate() { return st().targetFps; }
void App::setTargetFrameRate(int fps) { st().targetFps = fps; }
int App::frameRateLimit() {
  // The player's cap may hold the game below the rate it asks for, never above it.
  const int fps = std::max(0, st().targetFps);
  const int cap = PlayerSettings::current().frameRateLimit();
  // Zero means no limit. A target of 60 with a cap of 30 gives 30, a target of 30 with a cap of 60
  // stays 30, and no target with a cap of 60 gives 60.
  return cap > 0 && (fps == 0 || cap < fps) ? cap : fps;
}
int App::screenRefreshRate() { return st().refresh; }
void App::setScreenRefreshRate(int hz) { st().refresh = hz > 0 ? hz : 60; }
void App::vibrate() {
  if (!PlayerSettings::current().vibration) return;
  // Counts only the calls that the player's vibration setting lets through.
  ++st().vibrations;
  log("vibrate (no vibration device on this platform)");
}
int App::vibrationCount() { return st().vibrations; }
bool App::headless() { return st().headless; }
void App::setHeadless(bool h) { st().headless = h; }
int App::screenWidth() { return st().width; }
int App::screenHeight() { return st().height; }
// Each side is held to at least 1, so the stored size is never zero or negative.
void App::setScreenSize(int w, int h) {
  st().width = std::max(1, w);
  st().height = std::max(1, h);
}
void App::setScreenshotHandler(std::function<bool(const std::string&)> fn) { st().screenshot = std::move(fn); }
bool App::takeScreenshot(const std::string& path) {
  if (!st().screenshot) {
    logError("no renderer to take a screenshot with");
    return false;
  }
  return st().screenshot(path);
}

// ---- settings --------------------------------------------------------------------------------------
namespace {
// std::less<> lets lookups take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& settings() {
  static std::map<std::string, std::string, std::less<>> m;
  return m;
}
// The environment's word on a setting: BELZORA_SET_<key>. The name is put together on the stack,
// as the layout asks for a setting every frame.
const char* settingFromEnvironment(std::string_view key) {
  constexpr std::string_view prefix = "BELZORA_SET_";
  char name[128];
  // The prefix has 12 characters, so keys of up to 115 fit the buffer with the closing zero;
  // longer ones take the slower path through a heap string.
  if (prefix.size() + key.size() >= sizeof name) return std::getenv((std::string(prefix) + std::string(key)).c_str());
  std::memcpy(name, prefix.data(), prefix.size());
  std::memcpy(name + prefix.size(), key.data(), key.size());
  // A string_view need not end in a zero, but getenv needs one.
  name[prefix.size() + key.size()] = 0;
  return std::getenv(name);
}
}  // namespace
void Settings::set(std::string key, std::string value) { settings()[std::move(key)] = std::move(value); }
bool Settings::has(std::string_view key) {
  if (settings().count(key)) return true;
  return settingFromEnvironment(key) != nullptr;
}
// A stored empty string still hides the environment, and the typed getters then treat it as unset
// and return their default.
std::string Settings::get(std::string_view key, std::string_view def) {
  auto it = settings().find(key);
  if (it != settings().end()) return it->second;
  if (const char* e = settingFromEnvironment(key)) return e;
  return std::string(def);
}
float Settings::getFloat(std::string_view key, float def) {
  const std::string v = get(key);
  if (v.empty()) return def;
  char* end = nullptr;
  // strtof sets errno on a range error but never resets it, so an old value would reject a good
  // number.
  errno = 0;
  const float f = std::strtof(v.c_str(), &end);
  // "inf", "nan" and numbers beyond float range are no setting anyone means.
  if (end && *end == 0 && errno == 0 && std::isfinite(f)) return f;
  // One warning per key, since a setting may be read every frame. Each typed getter keeps its own
  // set, and clear() doesn't empty it.
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(std::string(key)).second)
    logWarning("setting " + excerpt(key) + "=" + excerpt(v) + " is not a finite number; using " + std::to_string(def));
  return def;
}
long long Settings::getInt(std::string_view key, long long def) {
  const std::string v = get(key);
  if (v.empty()) return def;
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(v.c_str(), &end, 10);
  // The whole text must be a decimal number: "12.5" stops at the point and gives the default, and
  // text without digits leaves end at the start.
  if (end && end != v.c_str() && *end == 0 && errno == 0) return n;
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(std::string(key)).second)
    logWarning("setting " + excerpt(key) + "=" + excerpt(v) + " is not a whole number; using " + std::to_string(def));
  return def;
}
bool Settings::getBool(std::string_view key, bool def) {
  const std::string v = get(key);
  // The words must match exactly, in lower case; "True" logs a warning and gives the default.
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  static std::set<std::string, std::less<>> reported;
  if (!v.empty() && reported.insert(std::string(key)).second)
    logWarning("setting " + excerpt(key) + "=" + excerpt(v) + " is not on or off; using " + (def ? "on" : "off"));
  return def;
}
// Values from the environment show through again afterwards.
void Settings::clear() { settings().clear(); }

// ---- dump sections and start-up hooks -----------------------------------------------------------
namespace {
std::vector<std::pair<std::string, std::function<nlohmann::json()>>>& sections() {
  static std::vector<std::pair<std::string, std::function<nlohmann::json()>>> s;
  return s;
}
std::vector<std::function<void()>>& hooks() {
  static std::vector<std::function<void()>> h;
  return h;
}
}  // namespace

void DumpSections::add(std::string name, std::function<nlohmann::json()> fn) {
  // A name already present gets the new function, so registering twice doesn't produce two
  // sections.
  for (auto& [n, f] : sections())
    if (n == name) { f = std::move(fn); return; }
  sections().push_back({std::move(name), std::move(fn)});
}
nlohmann::json DumpSections::collect() {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [n, f] : sections()) j[n] = f();
  return j;
}
static std::vector<std::function<void(AppEvent)>>& lifecycleListeners() {
  static std::vector<std::function<void(AppEvent)>> l;
  return l;
}
void App::addLifecycleListener(std::function<void(AppEvent)> fn) { lifecycleListeners().push_back(std::move(fn)); }
void App::notifyLifecycle(AppEvent e) {
  // A listener must not add another from inside this call, since growing the vector can invalidate
  // the loop; the same holds for start-up hooks.
  for (auto& fn : lifecycleListeners()) fn(e);
}

void addStartupHook(std::function<void()> fn) { hooks().push_back(std::move(fn)); }
// The list is kept after the run, so a second call would run every hook again.
void runStartupHooks() {
  for (auto& h : hooks()) h();
}

}  // namespace bz
