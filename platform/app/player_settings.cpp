/*
 * Keeps the player's settings in one in-memory store and mirrors them to a JSON file. open reads
 * the file, puts defaults in place of bad values and moves a damaged file aside. set clamps a
 * copy, raises the revision and marks the store dirty; a frame-end hook writes it once changes
 * have rested, and lifecycle events write it sooner. Tables of names, members and limits drive
 * clamping, access by name, reading and writing, so these agree. open must come first, since
 * nothing is saved until it has given the file path.
 */
#include "platform/app/player_settings.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/untrusted.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace bz {

namespace {

// A settings file is a few hundred bytes; anything much bigger was not written by us.
constexpr size_t kMaxFileBytes = 64 * 1024;

// One row per numeric setting: its name in the file, the member that holds it and its inclusive
// limits. Clamping, lookup by name, reading and writing all loop over these rows, so a new row
// reaches all four.
struct NumberSetting {
  const char* name;
  float PlayerSettings::*member;
  float lo, hi;
};
constexpr NumberSetting kNumbers[] = {
    {"lookSensitivityX", &PlayerSettings::lookSensitivityX, 0.25f, 4.0f},
    {"lookSensitivityY", &PlayerSettings::lookSensitivityY, 0.25f, 4.0f},
    {"fieldOfView", &PlayerSettings::fieldOfView, 60.0f, 90.0f},
    {"brightness", &PlayerSettings::brightness, 0.5f, 2.0f},
    {"masterVolume", &PlayerSettings::masterVolume, 0.0f, 1.0f},
    {"musicVolume", &PlayerSettings::musicVolume, 0.0f, 1.0f},
    {"effectsVolume", &PlayerSettings::effectsVolume, 0.0f, 1.0f},
    {"resolutionScale", &PlayerSettings::resolutionScale, 0.25f, 1.0f},
};

struct BoolSetting {
  const char* name;
  bool PlayerSettings::*member;
};
constexpr BoolSetting kBools[] = {
    {"invertLook", &PlayerSettings::invertLook},
    {"captions", &PlayerSettings::captions},
    {"leftHanded", &PlayerSettings::leftHanded},
    {"vibration", &PlayerSettings::vibration},
};

// A name's position is the enum value it stands for, so the order must match JoystickMode, and
// that of the next list FrameRateCap. The literal limits 1 and 2 used in clampToRange and build
// have to follow the lengths of these lists.
constexpr const char* kJoystickModes[] = {"fixed", "floating"};
constexpr const char* kFrameRateCaps[] = {"30", "60", "display"};

// A row's position is its KeyAction value; reordering the table alone would give actions each
// other's names and keys.
struct ActionInfo {
  const char* name;
  const char* key;
};
// The keys the game has always had on the desktop.
constexpr ActionInfo kActions[kKeyActionCount] = {
    {"walkForward", "w"}, {"walkBack", "s"}, {"walkLeft", "a"}, {"walkRight", "d"}, {"lookToggle", "tab"},
    {"pickUp", "f"},      {"use", "e"},      {"drink", "r"},    {"fire", "space"},  {"tools", "z"},
    {"pause", "p"},
};

// %g drops trailing zeros, so 0.25f reads "0.25" and 90.0f reads "90".
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

// A name from the file as a warning shows it.
// A name from the file as a warning shows it: short, on one line (a key may hold any character).
std::string shownName(const std::string& s) { return excerpt(s, 40); }

// A value as a warning shows it: short, and never the whole of a hostile file.
std::string shown(const nlohmann::json& v) { return excerpt(v.dump(), 40); }

// The match is exact, so "Fixed" does not find "fixed"; -1 means not in the list.
template <size_t N> int choiceIndex(const char* const (&names)[N], const std::string& s) {
  for (size_t i = 0; i < N; ++i)
    if (s == names[i]) return int(i);
  return -1;
}

template <size_t N> std::string choiceList(const char* const (&names)[N]) {
  std::string out;
  for (size_t i = 0; i < N; ++i) out += (i ? ", " : "") + std::string("\"") + names[i] + "\"";
  return out;
}

struct Store {
  PlayerSettings current;
  // Goes up with each real change, so a reader can compare one number instead of all the settings.
  uint32_t revision = 1;
  // Empty until open is called, and save does nothing while it is.
  std::string file;
  bool dirty = false;
  double changedAt = 0;   // unscaled time of the last change
  WriteFailureLog writes{"settings not saved"};
};
// Built on first use, so it is ready for whichever static object or hook asks first, whatever the
// order of initialisation.
Store& st() {
  static Store s;
  return s;
}

// Changes reach the disk at the end of a frame once they have rested a moment, so a slider
// dragged across is written once, not every frame it moves.
constexpr double kSaveDelay = 0.5;
struct FlushAtFrameEnd {
  FlushAtFrameEnd() {
    World::get().addFrameEndHook(World::FrameEndStage::Persist, [] {
      const Store& s = st();
      // set renews changedAt on each change: a slider moved from 10.0 to 10.4 s is written at the
      // first frame end from 10.9 s on.
      if (!s.dirty || double(Time::unscaledTime()) - s.changedAt < kSaveDelay) return;
      // While writes fail (read-only folder, full disk) this tries once a second.
      if (s.writes.failing() && Time::unscaledTime() - s.writes.lastFailure() < 1.0) return;
      PlayerSettings::save();
    });
  }
} gFlushAtFrameEnd;

// The dump reads the current settings when it is collected, not when this object registers the
// section.
struct DumpSection {
  DumpSection() {
    DumpSections::add("settings", [] { return PlayerSettings::current().toJson(); });
  }
} gDumpSection;

}  // namespace

const char* PlayerSettings::actionName(KeyAction a) { return a < KeyAction::Count ? kActions[size_t(a)].name : ""; }
const char* PlayerSettings::defaultKey(KeyAction a) { return a < KeyAction::Count ? kActions[size_t(a)].key : ""; }

std::array<std::string, kKeyActionCount> PlayerSettings::defaultKeys() {
  std::array<std::string, kKeyActionCount> k;
  for (size_t i = 0; i < kKeyActionCount; ++i) k[i] = kActions[i].key;
  return k;
}

bool PlayerSettings::validKeyName(std::string_view name) {
  if (name.empty() || name.size() > 24) return false;
  if (name == "escape" || name.rfind("gamepad_", 0) == 0) return false;   // the back key; pads keep their buttons
  for (char c : name)
    if (c < 0x20 || c > 0x7e || (c >= 'A' && c <= 'Z')) return false;   // our key names are lower case
  // A space inside a name is allowed, as in "left shift"; at either end it would make two
  // different names look alike.
  return name.front() != ' ' && name.back() != ' ';
}

// Brings each field into a usable state and returns one line per correction, so an empty result
// means nothing had to change. fromBytes turns the lines into warnings; set drops them.
std::vector<std::string> PlayerSettings::clampToRange() {
  std::vector<std::string> changed;
  for (const NumberSetting& n : kNumbers) {
    float& v = this->*n.member;
    const float was = v;
    // clamp cannot bring NaN into range, so it and the infinities become the default. NaN compares
    // unequal to everything, so the test below reports that case as well.
    if (!std::isfinite(v)) v = PlayerSettings{}.*n.member;
    v = std::clamp(v, n.lo, n.hi);
    if (v != was) changed.push_back(std::string(n.name) + " " + number(was) + " brought to " + number(v));
  }
  if (int(joystickMode) < 0 || int(joystickMode) > 1) {
    joystickMode = JoystickMode::Fixed;
    changed.push_back("joystickMode reset");
  }
  if (int(frameRateCap) < 0 || int(frameRateCap) > 2) {
    frameRateCap = FrameRateCap::Display;
    changed.push_back("frameRateCap reset");
  }
  // Comparing each key with those before it covers all pairs. One bad or doubled key resets the
  // whole set, because replacing it alone could clash with another binding.
  bool keysOk = true;
  for (size_t i = 0; i < kKeyActionCount && keysOk; ++i) {
    keysOk = validKeyName(keys[i]);
    for (size_t j = 0; j < i && keysOk; ++j) keysOk = keys[i] != keys[j];
  }
  if (!keysOk) {
    keys = defaultKeys();
    changed.push_back("keys: a key was empty, not a desktop key or given to two actions; all keys are back to the defaults");
  }
  return changed;
}

// Either pointer may be null. Flags and unknown names report 0..1, and a choice runs from 0 to its
// last index, so frameRateCap gives 0..2.
PlayerSettings::Kind PlayerSettings::kindOf(std::string_view name, float* lo, float* hi) {
  float l = 0, h = 1;
  Kind k = Kind::Unknown;
  for (const NumberSetting& n : kNumbers)
    if (name == n.name) { k = Kind::Number; l = n.lo; h = n.hi; }
  for (const BoolSetting& b : kBools)
    if (name == b.name) k = Kind::Flag;
  if (name == "joystickMode") { k = Kind::Choice; h = float(std::size(kJoystickModes) - 1); }
  if (name == "frameRateCap") { k = Kind::Choice; h = float(std::size(kFrameRateCaps) - 1); }
  if (lo) *lo = l;
  if (hi) *hi = h;
  return k;
}

// Flags come back as 1 or 0 and choices as their index. An unknown name also gives 0; kindOf tells
// the two apart.
float PlayerSettings::value(std::string_view name) const {
  for (const NumberSetting& n : kNumbers)
    if (name == n.name) return this->*n.member;
  for (const BoolSetting& b : kBools)
    if (name == b.name) return this->*b.member ? 1.0f : 0.0f;
  if (name == "joystickMode") return float(int(joystickMode));
  if (name == "frameRateCap") return float(int(frameRateCap));
  return 0.0f;
}

// Changes this object only; it becomes current, and is saved, by being passed to set.
bool PlayerSettings::setValue(std::string_view name, float v) {
  float lo = 0, hi = 0;
  const Kind k = kindOf(name, &lo, &hi);
  if (k == Kind::Unknown || !std::isfinite(v)) return false;
  // Clamping before the rounding below keeps an index valid: for frameRateCap, 7 becomes 2 and 1.6
  // rounds to 2. A flag is on from 0.5 upward.
  v = std::clamp(v, lo, hi);
  for (const NumberSetting& n : kNumbers)
    if (name == n.name) this->*n.member = v;
  for (const BoolSetting& b : kBools)
    if (name == b.name) this->*b.member = v >= 0.5f;
  if (name == "joystickMode") joystickMode = JoystickMode(std::lround(v));
  if (name == "frameRateCap") frameRateCap = FrameRateCap(std::lround(v));
  return true;
}

// A file that is wrong as a whole gives all defaults and sets damaged. A single bad value costs
// only that setting, with a warning, and leaves damaged false. Both pointers may be null.
PlayerSettings PlayerSettings::fromBytes(std::string_view bytes, std::vector<std::string>* warnings, bool* damaged) {
  PlayerSettings s;
  const PlayerSettings defaults;
  auto warn = [&](std::string line) {
    if (warnings) warnings->push_back(std::move(line));
  };
  if (damaged) *damaged = false;
  auto wholeFile = [&](const std::string& why) {
    warn(std::string(kFileName) + ": " + why + "; every setting is the default");
    if (damaged) *damaged = true;
    return PlayerSettings{};
  };
  if (bytes.size() > kMaxFileBytes) return wholeFile("larger than " + std::to_string(kMaxFileBytes / 1024) + " KB");
  // The file is two levels deep; nothing recursive sees more than a few.
  if (!jsonDepthWithin(bytes, 8)) return wholeFile("nests too deep");
  // The final false turns parse exceptions off; bad text comes back as a discarded value, tested
  // next.
  const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded()) return wholeFile("not JSON");
  if (!j.is_object()) return wholeFile("not a JSON object");

  const auto version = j.find("version");
  // The version affects only the warnings. Whatever it says, the settings below are read in the
  // same way.
  if (version == j.end()) {
    warn(std::string(kFileName) + ": no version; read as version " + std::to_string(kVersion));
  } else if (!version->is_number_integer() || version->get<int64_t>() < 1) {
    warn(std::string(kFileName) + ": version " + shown(*version) + " is not a version; read as version " + std::to_string(kVersion));
  } else if (version->get<int64_t>() > kVersion) {
    warn(std::string(kFileName) + ": written by a newer version (" + shown(*version) + "); reading the settings this one knows");
  }

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    const nlohmann::json& v = it.value();
    if (name == "version") continue;
    // This only words the warning. The default itself applies because s started out with it and
    // the caller moves on without assigning.
    auto fallback = [&](const std::string& def, const std::string& why) {
      warn(std::string(kFileName) + ": " + name + " " + shown(v) + " " + why + "; using " + def);
    };
    if (auto n = std::find_if(std::begin(kNumbers), std::end(kNumbers), [&](const NumberSetting& x) { return name == x.name; });
        n != std::end(kNumbers)) {
      const float def = defaults.*n->member;
      if (!v.is_number()) { fallback(number(def), "is not a number"); continue; }
      const double d = v.get<double>();
      // Compared as double before narrowing, so 1e300 is refused here and never becomes an
      // infinite float. A value out of range gets the default, not the nearest limit: masterVolume
      // 1.5 does not become 1.
      if (!std::isfinite(d) || d < double(n->lo) || d > double(n->hi)) {
        fallback(number(def), "is out of range (" + number(n->lo) + ".." + number(n->hi) + ")");
        continue;
      }
      s.*n->member = float(d);
      continue;
    }
    if (auto b = std::find_if(std::begin(kBools), std::end(kBools), [&](const BoolSetting& x) { return name == x.name; });
        b != std::end(kBools)) {
      if (!v.is_boolean()) { fallback(defaults.*b->member ? "true" : "false", "is not true or false"); continue; }
      s.*b->member = v.get<bool>();
      continue;
    }
    if (name == "joystickMode" || name == "frameRateCap") {
      const bool stick = name == "joystickMode";
      // Only strings can match: "60" is accepted as a frame-rate cap, while the bare number 60 is
      // refused with a warning.
      const int i = v.is_string() ? (stick ? choiceIndex(kJoystickModes, v.get<std::string>()) : choiceIndex(kFrameRateCaps, v.get<std::string>())) : -1;
      if (i < 0) {
        fallback(stick ? kJoystickModes[int(defaults.joystickMode)] : kFrameRateCaps[int(defaults.frameRateCap)],
                 "is not one of " + (stick ? choiceList(kJoystickModes) : choiceList(kFrameRateCaps)));
        continue;
      }
      if (stick) s.joystickMode = JoystickMode(i);
      else s.frameRateCap = FrameRateCap(i);
      continue;
    }
    if (name == "keys") {
      if (!v.is_object()) { fallback("the default keys", "is not an object"); continue; }
      // Duplicates are judged later, by clampToRange, once all keys are in. A swap that gives
      // pickUp "e" and use "f" clashes halfway through this loop but is fine at its end.
      for (auto k = v.begin(); k != v.end(); ++k) {
        const auto a = std::find_if(std::begin(kActions), std::end(kActions), [&](const ActionInfo& x) { return k.key() == x.name; });
        if (a == std::end(kActions)) {
          warn(std::string(kFileName) + ": keys: unknown action \"" + shownName(k.key()) + "\" ignored");
          continue;
        }
        if (!k.value().is_string() || !validKeyName(k.value().get<std::string>())) {
          warn(std::string(kFileName) + ": keys: " + a->name + " " + shown(k.value()) + " is not a desktop key; using \"" + a->key + "\"");
          continue;
        }
        s.keys[size_t(a - std::begin(kActions))] = k.value().get<std::string>();
      }
      continue;
    }
    warn(std::string(kFileName) + ": unknown setting \"" + shownName(name) + "\" ignored");
  }
  for (std::string& line : s.clampToRange()) warn(std::string(kFileName) + ": " + line);
  return s;
}

namespace {
// A template because nlohmann::json sorts its keys while ordered_json keeps the order of
// insertion; the state dump uses the first and the file the second.
template <class Json> Json build(const PlayerSettings& p) {
  Json j;
  j["version"] = PlayerSettings::kVersion;
  for (const NumberSetting& n : kNumbers) j[n.name] = p.*n.member;
  for (const BoolSetting& b : kBools) j[b.name] = p.*b.member;
  // Clamped so that an enum value outside its range cannot index past the names.
  j["joystickMode"] = kJoystickModes[std::clamp(int(p.joystickMode), 0, 1)];
  j["frameRateCap"] = kFrameRateCaps[std::clamp(int(p.frameRateCap), 0, 2)];
  Json k = Json::object();
  for (size_t i = 0; i < kKeyActionCount; ++i) k[kActions[i].name] = p.keys[i];
  j["keys"] = std::move(k);
  return j;
}
}  // namespace

nlohmann::json PlayerSettings::toJson() const { return build<nlohmann::json>(*this); }

// Written in the order of the panel, so a player reading the file finds things where they are.
std::string PlayerSettings::toText() const { return build<nlohmann::ordered_json>(*this).dump(2) + "\n"; }

const PlayerSettings& PlayerSettings::current() { return st().current; }
uint32_t PlayerSettings::revision() { return st().revision; }
std::string PlayerSettings::filePath() { return st().file; }

void PlayerSettings::set(const PlayerSettings& s) {
  PlayerSettings next = s;
  // Clamped before the comparison, so a request that ends at the current values is no change: with
  // masterVolume at 1, asking for 1.4 raises no revision and causes no write.
  next.clampToRange();
  Store& store = st();
  if (next == store.current) return;
  store.current = std::move(next);
  ++store.revision;
  store.dirty = true;
  store.changedAt = double(Time::unscaledTime());
}

void PlayerSettings::save() {
  Store& s = st();
  if (!s.dirty || s.file.empty()) return;
  std::string err;
  if (!writeFileAtomic(s.file, s.current.toText(), &err)) {
    // dirty stays set after a failure, which is what lets the frame-end hook try again.
    s.writes.failed(err);
    return;
  }
  s.writes.succeeded();
  s.dirty = false;
}

void PlayerSettings::open(const std::string& dataDir) {
  Store& s = st();
  s.file = dataDir + "/" + kFileName;
  s.dirty = false;
  s.writes.succeeded();
  PlayerSettings loaded;
  // Having no file is normal on a first run and gives the defaults without a warning.
  if (fileExists(s.file)) {
    std::string text, why;
    std::vector<std::string> warnings;
    bool damaged = false;
    // A regular file of its own only: never through a link planted in its place, never a FIFO,
    // nothing larger than a settings file can be.
    if (readBounded(s.file, text, ReadLimits{kMaxFileBytes, false}, &why) != ReadResult::Ok) {
      warnings.push_back(std::string(kFileName) + ": " + why + "; every setting is the default");
      damaged = true;
    } else {
      loaded = fromBytes(text, &warnings, &damaged);
    }
    for (const std::string& w : warnings) logWarning(w);
    std::string aside;
    // Moved away so that the next save does not overwrite it and its contents can still be looked
    // at.
    if (damaged && setFileAside(s.file, &aside)) logWarning(std::string(kFileName) + ": set aside as " + aside);
  }
  // The revision moves only when the values differ. dirty stays false, so loading by itself never
  // causes a write.
  if (!(loaded == s.current)) {
    s.current = std::move(loaded);
    ++s.revision;
  }

  // Going to the background or losing the window may be the last the process sees: what the
  // player changed is on disk before anything else can happen.
  static bool listening = false;
  // open can run more than once, but the listener is added once, or each event would save several
  // times over.
  if (!listening) {
    listening = true;
    App::addLifecycleListener([](AppEvent e) {
      // Coming back needs no save; the other events, a lost gamepad included, write settings and
      // preferences without waiting for the save delay.
      if (e == AppEvent::Resumed || e == AppEvent::FocusGained) return;
      PlayerSettings::save();
      Prefs::save();
    });
  }
}

}  // namespace bz
