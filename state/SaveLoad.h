#pragma once
#include <string>

#include "state/SaveData.h"

// Reads and writes SaveData::Instance as "SavedGame.json" in the persistent data folder,
// guarded by a SHA-256 digest of the record's own canonical text.
class SaveLoad {
 public:
  static std::string GetSavePath();
  // The digest copy: every stored member of SaveData::Instance, digest null.
  static SaveData SaveObjectCreator();
  static std::string SaveObjectJSON();
  static std::string HashGenerator(const std::string& saveContent);
  static void SaveProgress();
  // Callers set SaveData::Instance to a fresh default record first, so members missing from
  // the file keep their defaults.
  static void LoadProgress();
  static void DeleteProgress();

  // The one pretty-printed form shared by the file and the digest text.
  static std::string ToText(const SaveData& data);
};
