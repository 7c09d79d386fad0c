#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace bz {

// The persistent key-value preference store (prefs.json in the data folder).
// Changes are written whole (temporary file + rename) at the end of the frame they were
// made in, and at exit. A damaged file is set aside as prefs.json.damaged and the store
// starts empty.
class Prefs {
 public:
  static void setInt(std::string_view key, int v);
  static int getInt(std::string_view key, int def = 0);
  static void setFloat(std::string_view key, float v);
  static float getFloat(std::string_view key, float def = 0.0f);
  static void setString(std::string_view key, std::string_view v);
  static std::string getString(std::string_view key, std::string_view def = "");
  static bool hasKey(std::string_view key);
  static void deleteKey(std::string_view key);
  static void deleteAll();
  static void save();          // writes now if anything changed

  // Engine side.
  static void open(const std::string& dataDir);   // loads the store of this folder
  static void flushIfDirty();
  static nlohmann::json snapshot();
  static std::string filePath();
};

}  // namespace bz
