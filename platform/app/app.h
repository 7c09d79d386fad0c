#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bz {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, LinuxEditor };
// What happens to the application as a whole: the window loses or regains focus, the app goes
// to the background or comes back, the process is about to end, the gamepad in use goes away.
enum class AppEvent { FocusLost, FocusGained, Paused, Resumed, Quitting, GamepadLost };

// Application services: data folder, identity, network, URLs, quitting, frame rate, vibration.
class App {
 public:
  static const std::string& persistentDataPath();
  static void setPersistentDataPath(const std::string& dir);   // creates it
  static std::string bundleIdentifier();     // "com.nightowlgames.belzora"
  static std::string productName();
  static std::string version();
  static RuntimePlatform platform();
  static std::string platformName();
  static bool isMobilePlatform();

  // Reported by the platform (a non-loopback interface that is up) unless overridden with
  // --network or setReachabilityOverride (tests).
  static NetworkReachability internetReachability();
  static void setReachabilityOverride(int value);   // -1 clears
  // Opens a URL with the desktop's handler, never through a shell; headless runs only log it.
  static void openURL(std::string_view url);
  static const std::vector<std::string>& openedURLs();
  static void quit();
  static bool quitRequested();
  static void clearQuit();
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  // What frames are held to: the target frame rate, or the player's cap where that is lower
  // (0: no limit).
  static int frameRateLimit();
  static int screenRefreshRate();
  static void setScreenRefreshRate(int hz);
  // Listeners run on the game thread when the platform reports an AppEvent.
  static void addLifecycleListener(std::function<void(AppEvent)> fn);
  static void notifyLifecycle(AppEvent e);
  // Does nothing while the player has turned vibration off.
  static void vibrate();
  static int vibrationCount();
  static bool headless();
  static void setHeadless(bool h);
  // Screen size in pixels (the window, or --size when headless).
  static int screenWidth();
  static int screenHeight();
  static void setScreenSize(int w, int h);
  // The renderer installs the handler that writes the last rendered frame to a PNG.
  static void setScreenshotHandler(std::function<bool(const std::string&)> fn);
  static bool takeScreenshot(const std::string& pngPath);
};

// Named settings from the command line (--set key=value) or the environment
// (BELZORA_SET_key=value), for tests and tools: the network stand-ins read theirs here.
class Settings {
 public:
  static void set(std::string key, std::string value);
  static bool has(std::string_view key);
  static std::string get(std::string_view key, std::string_view def = "");
  // A bad value (not a number, "inf", "nan", beyond range) gives `def`, said once per key.
  static float getFloat(std::string_view key, float def);
  static long long getInt(std::string_view key, long long def);
  static bool getBool(std::string_view key, bool def);
  static void clear();
};

// Sections that game code adds to the driver's state dump.
class DumpSections {
 public:
  static void add(std::string name, std::function<nlohmann::json()> fn);
  static nlohmann::json collect();
};

// Callbacks run once before the first scene loads (game start-up hooks).
void addStartupHook(std::function<void()> fn);
void runStartupHooks();

}  // namespace bz
