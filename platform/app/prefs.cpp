#include "platform/app/prefs.h"

#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace bz {
namespace {
using PrefValue = std::variant<int, float, std::string>;
struct Store {
  std::map<std::string, PrefValue, std::less<>> values;
  std::string file;
  bool dirty = false;
};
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
void Prefs::setFloat(std::string_view key, float v) { set(key, v); }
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
  if (!writeFileAtomic(s.file, snapshot().dump(2) + "\n", &err)) {
    logError("preferences not saved: " + err);
    return;
  }
  s.dirty = false;
}

void Prefs::flushIfDirty() {
  if (st().dirty) save();
}

std::string Prefs::filePath() { return st().file; }

void Prefs::open(const std::string& dataDir) {
  Store& s = st();
  s.values.clear();
  s.dirty = false;
  s.file = dataDir + "/prefs.json";
  if (!fileExists(s.file)) return;
  std::string text;
  nlohmann::json j;
  bool ok = readFile(s.file, text);
  if (ok) {
    j = nlohmann::json::parse(text, nullptr, false);
    ok = !j.is_discarded() && j.is_object();
  }
  if (ok) {
    for (auto it = j.begin(); it != j.end() && ok; ++it) {
      const auto& e = it.value();
      if (!e.is_object() || e.size() != 1) { ok = false; break; }
      if (e.contains("int") && e["int"].is_number_integer()) s.values[it.key()] = e["int"].get<int>();
      else if (e.contains("float") && e["float"].is_number()) s.values[it.key()] = e["float"].get<float>();
      else if (e.contains("string") && e["string"].is_string()) s.values[it.key()] = e["string"].get<std::string>();
      else ok = false;
    }
  }
  if (!ok) {
    s.values.clear();
    std::string aside;
    if (setFileAside(s.file, &aside))
      logError("preference store " + s.file + " is damaged; set aside as " + aside + ", starting empty");
    else
      logError("preference store " + s.file + " is damaged and cannot be moved; starting empty");
  }
}

}  // namespace bz
