#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bz {

enum class JoystickMode { Fixed = 0, Floating = 1 };
enum class FrameRateCap { Fps30 = 0, Fps60 = 1, Display = 2 };

// The desktop keys a player may choose. Arrows walk whatever the walking keys are, and the
// gamepad's buttons stay where they are.
enum class KeyAction { WalkForward, WalkBack, WalkLeft, WalkRight, LookToggle, PickUp, Use, Drink, Fire, Tools, Pause, Count };
constexpr size_t kKeyActionCount = size_t(KeyAction::Count);

// The player's own settings: look, picture, sound, controls and keys. They live in
// settings.json in the data folder, apart from the preference store, so a new game (which
// erases that store) keeps them. Systems read current() when they need a value; revision()
// changes with every change, for those that copy a value somewhere.
struct PlayerSettings {
  static constexpr int kVersion = 1;
  static constexpr const char* kFileName = "settings.json";

  float lookSensitivityX = 1.0f;   // times the turn of every look input (0.25..4)
  float lookSensitivityY = 1.0f;
  bool invertLook = false;         // pushing up looks down
  float fieldOfView = 65.0f;       // the player's eyes, vertical degrees (60..90)
  float brightness = 1.0f;         // display gamma over the 3D picture (0.5..2, above 1 brighter)
  float masterVolume = 1.0f;       // 0..1
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  bool captions = false;
  JoystickMode joystickMode = JoystickMode::Fixed;
  bool leftHanded = false;         // stick and look field swapped, context buttons mirrored
  FrameRateCap frameRateCap = FrameRateCap::Display;
  float resolutionScale = 0.5f;    // share of the window the 3D picture is drawn at (0.25..1)
  bool vibration = true;
  std::array<std::string, kKeyActionCount> keys = defaultKeys();

  bool operator==(const PlayerSettings&) const = default;

  // ---- the settings in force ----
  static const PlayerSettings& current();
  // Replaces the settings in force; they apply at once and reach the disk half a second after
  // the last change (a slider dragged is written once), at once on save(), when the app loses
  // focus or goes to the background, and at exit. Values out of range are brought into it.
  static void set(const PlayerSettings& s);
  static uint32_t revision();

  // ---- the file ----
  // Loads the settings of this data folder (defaults when there is no file). A damaged file is
  // set aside as settings.json.damaged.
  static void open(const std::string& dataDir);
  static void save();    // writes now if anything changed since the last write
  static std::string filePath();

  // The settings held by the bytes of a settings file. Never fails: anything that is not
  // JSON, or a newer or older version's keys it cannot read, or a value missing, unknown, of
  // the wrong type or out of range, becomes the default, with one line in `warnings` for each.
  // `damaged` is set when the bytes are not a settings file at all.
  static PlayerSettings fromBytes(std::string_view bytes, std::vector<std::string>* warnings = nullptr, bool* damaged = nullptr);
  std::string toText() const;
  nlohmann::json toJson() const;
  // Brings every value into its range and makes the keys distinct (a repeated key goes back to
  // the defaults); returns what was changed, one line each.
  std::vector<std::string> clampToRange();

  // ---- one setting by its name in the file, for controls bound to a setting ----
  enum class Kind { Unknown, Number, Flag, Choice };
  // What the setting is; for a number its range, for a choice how many there are (as a range
  // 0..count-1).
  static Kind kindOf(std::string_view name, float* lo = nullptr, float* hi = nullptr);
  // A number as it is, a flag as 0 or 1, a choice as its index; 0 for an unknown name.
  float value(std::string_view name) const;
  // Sets the value (brought into range); false for an unknown name.
  bool setValue(std::string_view name, float v);

  // ---- keys ----
  static const char* actionName(KeyAction a);   // "pickUp", as in the file
  static const char* defaultKey(KeyAction a);
  static std::array<std::string, kKeyActionCount> defaultKeys();
  // A name a player may give an action: a desktop key name we know (not the back key and no
  // gamepad button).
  static bool validKeyName(std::string_view name);
  const std::string& key(KeyAction a) const { return keys[size_t(a)]; }

  // The frames per second the cap allows, 0 for the display's own rate.
  int frameRateLimit() const { return frameRateCap == FrameRateCap::Fps30 ? 30 : frameRateCap == FrameRateCap::Fps60 ? 60 : 0; }
};

}  // namespace bz
