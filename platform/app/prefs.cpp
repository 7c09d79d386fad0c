#include "platform/app/prefs.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace bz {
namespace {
using PrefValue = std::variant<int, float, std::string>;
struct Store {
  std::map<std::string, PrefValue, std::less<>> values;
  std::string file;
  bool dirty = false;
  WriteFailureLog writes{"preferences not saved"};
};
// Outside text is bounded: the store is a handful of keys.
constexpr size_t kMaxPrefsBytes = size_t(1) << 20;
Store& st() {
  static Store s;
  return s;
}
void set(std::string_view key, PrefValue v) {
  Store& s = st();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == v) return;
  s.values[std::string(key)] = std::move(v);
  s.dirty = true;
}

// Changes reach the disk at the end of the frame that made them.
struct FlushAtFrameEnd {
  FlushAtFrameEnd() { World::get().addFrameEndHook(World::FrameEndStage::Persist, [] { Prefs::flushIfDirty(); }); }
} gFlushAtFrameEnd;
}  // namespace

void Prefs::setInt(std::string_view key, int v) { set(key, v); }
void Prefs::setFloat(std::string_view key, float v) {
  // JSON has no infinity: stored, it would come back as null and spoil the file.
  if (!std::isfinite(v)) {
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(key)).second)
      logWarning("preference \"" + excerpt(key) + "\": " + std::to_string(v) + " is not a finite number; not stored");
    return;
  }
  set(key, v);
}
void Prefs::setString(std::string_view key, std::string_view v) { set(key, std::string(v)); }

int Prefs::getInt(std::string_view key, int def) {
  auto it = st().values.find(key);
  if (it == st().values.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}
float Prefs::getFloat(std::string_view key, float def) {
  auto it = st().values.find(key);
  if (it == st().values.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}
std::string Prefs::getString(std::string_view key, std::string_view def) {
  auto it = st().values.find(key);
  if (it == st().values.end()) return std::string(def);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(def);
}
bool Prefs::hasKey(std::string_view key) { return st().values.count(key) > 0; }
void Prefs::deleteKey(std::string_view key) {
  auto it = st().values.find(key);
  if (it == st().values.end()) return;
  st().values.erase(it);
  st().dirty = true;
}
void Prefs::deleteAll() {
  if (st().values.empty()) return;
  st().values.clear();
  st().dirty = true;
}

nlohmann::json Prefs::snapshot() {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : st().values) {
    if (auto* i = std::get_if<int>(&v)) j[k] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&v)) j[k] = {{"float", *f}};
    else j[k] = {{"string", std::get<std::string>(v)}};
  }
  return j;
}

void Prefs::save() {
  Store& s = st();
  if (!s.dirty || s.file.empty()) return;
  std::string err;
  // Strings set by the game are written even if they are not valid UTF-8 (replaced), never thrown on.
  const std::string text = snapshot().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!writeFileAtomic(s.file, text, &err)) {
    s.writes.failed(err);
    return;
  }
  s.writes.succeeded();
  s.dirty = false;
}

void Prefs::flushIfDirty() {
  Store& s = st();
  if (!s.dirty) return;
  // While writes fail (read-only folder, full disk) the frame-end flush tries once a second.
  if (s.writes.failing() && Time::unscaledTime() - s.writes.lastFailure() < 1.0) return;
  save();
}

std::string Prefs::filePath() { return st().file; }

namespace {
// One entry of the file ({"int": 3}, {"float": 0.5} or {"string": "x"}); false with the reason.
bool readEntry(const nlohmann::json& e, PrefValue& out, std::string& why) {
  if (!e.is_object() || e.size() != 1) { why = "is not one {\"int\"|\"float\"|\"string\": value}"; return false; }
  const auto first = e.begin();
  const std::string& kind = first.key();
  const nlohmann::json& v = first.value();
  if (kind == "int") {
    if (!v.is_number_integer()) { why = "is not a whole number"; return false; }
    // Compared as 64-bit numbers: 4294967296 must not wrap to 0.
    const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                             : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                   v.get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) { why = "is out of the 32-bit range"; return false; }
    out = int(v.get<int64_t>());
    return true;
  }
  if (kind == "float") {
    if (!v.is_number()) { why = "is not a number"; return false; }
    const double d = v.get<double>();
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) { why = "is beyond float range"; return false; }
    out = float(d);
    return true;
  }
  if (kind == "string") {
    if (!v.is_string()) { why = "is not a string"; return false; }
    out = v.get<std::string>();
    return true;
  }
  why = "has an unknown kind";
  return false;
}
}  // namespace

void Prefs::open(const std::string& dataDir) {
  Store& s = st();
  s.values.clear();
  s.dirty = false;
  s.writes.succeeded();
  s.file = dataDir + "/prefs.json";
  if (!fileExists(s.file)) return;
  std::string text, why;
  nlohmann::json j;
  // Not through a link, never a FIFO, at most 1 MB; an unparsable or wrongly shaped file is set
  // aside whole. A bad entry alone costs only that entry: consent and purchases stay.
  bool ok = readBounded(s.file, text, ReadLimits{kMaxPrefsBytes, false}, &why) == ReadResult::Ok;
  if (ok && !jsonDepthWithin(text, 8)) { ok = false; why = "nests too deep"; }
  if (ok) {
    j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) { ok = false; why = "is not valid JSON"; }
    else if (!j.is_object()) { ok = false; why = "is not a JSON object"; }
  }
  if (!ok) {
    std::string aside;
    if (setFileAside(s.file, &aside))
      logError("preference store " + s.file + " is damaged (" + why + "); set aside as " + aside + ", starting empty");
    else
      logError("preference store " + s.file + " is damaged (" + why + ") and cannot be moved; starting empty");
    return;
  }
  int bad = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    PrefValue v;
    std::string entryWhy;
    if (readEntry(it.value(), v, entryWhy)) {
      s.values[it.key()] = std::move(v);
      continue;
    }
    if (++bad <= 5) logError("preference store " + s.file + " is damaged: \"" + excerpt(it.key()) + "\" " + entryWhy + "; that key is dropped");
  }
  if (bad > 0) {
    if (bad > 5) logError("preference store " + s.file + ": " + std::to_string(bad - 5) + " more damaged keys dropped");
    // The original is kept beside the store for a look; the store is rewritten clean.
    std::string err;
    if (!writeFileAtomic(s.file + ".damaged", text, &err)) logError("preference store: cannot keep a copy of the damaged file: " + err);
    s.dirty = true;
  }
}

}  // namespace bz
