#include "state/SaveLoad.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/digest.h"
#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/data/json_read.h"

using OrderedJson = nlohmann::ordered_json;

namespace {

// Stored members in declaration order: this is also the order of the JSON text.
enum class Kind { Int, Float, String, Bool };
struct Member {
  const char* name;
  Kind kind;
  int32_t SaveData::*i = nullptr;
  float SaveData::*f = nullptr;
  std::string SaveData::*s = nullptr;
  bool SaveData::*b = nullptr;
};
Member intM(const char* n, int32_t SaveData::*p) { return {n, Kind::Int, p}; }
Member floatM(const char* n, float SaveData::*p) { return {n, Kind::Float, nullptr, p}; }
Member stringM(const char* n, std::string SaveData::*p) { return {n, Kind::String, nullptr, nullptr, p}; }
Member boolM(const char* n, bool SaveData::*p) { return {n, Kind::Bool, nullptr, nullptr, nullptr, p}; }

const Member kMembers[] = {
    intM("Level", &SaveData::Level),
    intM("Coins", &SaveData::Coins),
    floatM("HealthTimer", &SaveData::HealthTimer),
    stringM("Modes", &SaveData::Modes),
    boolM("ModeSelected", &SaveData::ModeSelected),
    intM("ModeIndexValue", &SaveData::ModeIndexValue),
    boolM("OldLockUnlock", &SaveData::OldLockUnlock),
    boolM("CardLockUnlock", &SaveData::CardLockUnlock),
    boolM("PasswordLockUnlock", &SaveData::PasswordLockUnlock),
    boolM("FuelEnter", &SaveData::FuelEnter),
    boolM("BatteryPlace", &SaveData::BatteryPlace),
    boolM("CarEndTrue", &SaveData::CarEndTrue),
    boolM("DoorTaskCheck", &SaveData::DoorTaskCheck),
    boolM("CarTaskCheck", &SaveData::CarTaskCheck),
    floatM("HealthIncreaseAd", &SaveData::HealthIncreaseAd),
    boolM("SoundCheck", &SaveData::SoundCheck),
    boolM("Notified", &SaveData::Notified),
};
constexpr const char* kDigestMember = "hashOfSaveData";

// The shortest decimal that reads back as the same float, stored as the double it names:
// 0.1f is written "0.1", not "0.10000000149011612", and always loads as 0.1f again.
double floatForText(float v) {
  if (!std::isfinite(v)) return double(v);
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    const double d = std::strtod(buf, nullptr);
    if (float(d) == v) return d;
  }
  return double(v);
}

OrderedJson toJson(const SaveData& d) {
  OrderedJson j = OrderedJson::object();
  for (const Member& m : kMembers) {
    switch (m.kind) {
      case Kind::Int: j[m.name] = d.*m.i; break;
      case Kind::Float: j[m.name] = floatForText(d.*m.f); break;
      case Kind::String: j[m.name] = d.*m.s; break;
      case Kind::Bool: j[m.name] = d.*m.b; break;
    }
  }
  if (d.hashOfSaveData) j[kDigestMember] = *d.hashOfSaveData;
  else j[kDigestMember] = nullptr;
  return j;
}

// Copies the members present in `j` into `d`. False (with the reason) when a member has the
// wrong JSON type: a half-read record must never be kept.
bool readMembers(const nlohmann::json& j, SaveData& d, std::string& why) {
  for (const Member& m : kMembers) {
    auto it = j.find(m.name);
    if (it == j.end()) continue;
    const nlohmann::json& v = *it;
    switch (m.kind) {
      case Kind::Int: {
        if (!v.is_number_integer()) { why = std::string("member ") + m.name + " is not an integer"; return false; }
        if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                   : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                      v.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
          why = std::string("member ") + m.name + " is out of range";
          return false;
        }
        d.*m.i = int32_t(v.get<int64_t>());
        break;
      }
      case Kind::Float:
        if (!v.is_number()) { why = std::string("member ") + m.name + " is not a number"; return false; }
        if (std::fabs(v.get<double>()) > double(std::numeric_limits<float>::max())) {
          why = std::string("member ") + m.name + " is out of range";
          return false;
        }
        d.*m.f = float(v.get<double>());
        break;
      case Kind::String:
        if (!v.is_string()) { why = std::string("member ") + m.name + " is not a string"; return false; }
        d.*m.s = v.get<std::string>();
        break;
      case Kind::Bool:
        if (!v.is_boolean()) { why = std::string("member ") + m.name + " is not a boolean"; return false; }
        d.*m.b = v.get<bool>();
        break;
    }
  }
  auto it = j.find(kDigestMember);
  if (it != j.end()) {
    if (it->is_string()) d.hashOfSaveData = it->get<std::string>();
    else if (it->is_null()) d.hashOfSaveData.reset();
    else { why = std::string("member ") + kDigestMember + " is not a string"; return false; }
  }
  return true;
}

std::string digestOfInstance() { return SaveLoad::HashGenerator(SaveLoad::ToText(SaveLoad::SaveObjectCreator())); }

// A file whose digest does not match was edited: its progress is dropped, as the game has
// always done. A file that could not be read at all was damaged, not edited, and says so instead.
enum class ResetCause { Modified, Damaged };
void resetProgress(ResetCause cause) {
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::DeleteProgress();
  SaveLoad::SaveProgress();
  if (cause == ResetCause::Modified) bz::logWarning("Save file modification detected, Resetting your progress !");
}

// A progress record is a few hundred bytes; anything past this is no save of ours, and reading
// it back on every save would cost more than a frame.
constexpr size_t kMaxSaveBytes = size_t(1) << 20;
bz::WriteFailureLog& saveFailures() {
  static bz::WriteFailureLog log("Progress not saved");
  return log;
}

}  // namespace

std::string SaveLoad::GetSavePath() {
  return (std::filesystem::path(bz::App::persistentDataPath()) / "SavedGame.json").string();
}

std::string SaveLoad::ToText(const SaveData& data) {
  return toJson(data).dump(4, ' ', false, OrderedJson::error_handler_t::replace);
}

SaveData SaveLoad::SaveObjectCreator() {
  if (!SaveData::Instance) return SaveData();
  const SaveData& s = *SaveData::Instance;
  return SaveData(s.Level, s.Coins, s.HealthTimer, s.Modes, s.ModeSelected, s.ModeIndexValue, s.OldLockUnlock,
                  s.CardLockUnlock, s.PasswordLockUnlock, s.FuelEnter, s.BatteryPlace, s.CarEndTrue, s.DoorTaskCheck,
                  s.CarTaskCheck, s.HealthIncreaseAd, s.SoundCheck, s.Notified);
}

std::string SaveLoad::SaveObjectJSON() { return ToText(SaveObjectCreator()); }

std::string SaveLoad::HashGenerator(const std::string& saveContent) { return bz::sha256Hex(saveContent); }

namespace {
// A save that would write the bytes already on disk is skipped: some callers save every frame
// while a condition holds, and reading the file back costs far less than a flushed write.
bool fileAlreadyHolds(const std::string& path, const std::string& text) {
  std::string onDisk;
  return bz::readBounded(path, onDisk, bz::ReadLimits{text.size(), false}) == bz::ReadResult::Ok && onDisk == text;
}
}  // namespace

void SaveLoad::SaveProgress() {
  // A save before any load (or after the menu's reset cleared the record) saves the defaults.
  if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
  SaveData::Instance->hashOfSaveData = digestOfInstance();
  const std::string path = GetSavePath();
  std::string text = ToText(*SaveData::Instance);
  if (fileAlreadyHolds(path, text)) return;
  std::string err;
  bool ok = bz::writeFileAtomic(path, text, &err);
  if (!ok) {
    // The folder may have gone away under us; make it once more before giving up.
    bz::makeDirs(bz::App::persistentDataPath());
    ok = bz::writeFileAtomic(path, text, &err);
  }
  if (ok) saveFailures().succeeded();
  else saveFailures().failed(err);
}

void SaveLoad::LoadProgress() {
  if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
  const std::string path = GetSavePath();
  if (!bz::fileExists(path)) {
    bz::log("New Game Creation Successful --> " + path);
    SaveProgress();
    return;
  }
  std::string text, why;
  SaveData loaded = *SaveData::Instance;
  // Never through a link planted in its place, never a FIFO, at most 1 MB.
  const bz::ReadResult read = bz::readBounded(path, text, bz::ReadLimits{kMaxSaveBytes, false}, &why);
  bool ok = read == bz::ReadResult::Ok;
  if (ok) {
    nlohmann::json j;
    if (!bz::parseJsonText(text, j, why, 8)) ok = false;
    else if (!j.is_object()) { ok = false; why = "is not a JSON object"; }
    else ok = readMembers(j, loaded, why);
  }
  if (!ok) {
    std::string aside;
    if (bz::setFileAside(path, &aside))
      bz::logError("Save file " + path + " " + why + "; set aside as " + aside + ", progress starts afresh");
    else
      bz::logError("Save file " + path + " " + why + " and cannot be set aside; progress starts afresh");
    resetProgress(ResetCause::Damaged);
    return;
  }
  *SaveData::Instance = std::move(loaded);
  // A missing digest never matches.
  if (!SaveData::Instance->hashOfSaveData || *SaveData::Instance->hashOfSaveData != digestOfInstance())
    resetProgress(ResetCause::Modified);
}

void SaveLoad::DeleteProgress() {
  const std::string path = GetSavePath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
}

namespace {
struct ProgressDump {
  ProgressDump() {
    bz::DumpSections::add("progress", [] {
      if (!SaveData::Instance) return nlohmann::json(nullptr);
      return nlohmann::json::parse(toJson(*SaveData::Instance).dump());
    });
  }
} progressDump;
}  // namespace
