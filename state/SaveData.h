#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The persistent progress record. Everything goes through SaveData::Instance and never keeps
// its own pointer: a reload replaces the object.
class SaveData {
 public:
  static std::unique_ptr<SaveData> Instance;

  int32_t Level = 1;
  int32_t Coins = 0;
  float HealthTimer = 0.0f;
  std::string Modes = "Practice";
  bool ModeSelected = true;
  int32_t ModeIndexValue = 0;
  bool OldLockUnlock = false;
  bool CardLockUnlock = false;
  bool PasswordLockUnlock = false;
  bool FuelEnter = false;
  bool BatteryPlace = false;
  bool CarEndTrue = true;
  bool DoorTaskCheck = false;
  bool CarTaskCheck = false;
  float HealthIncreaseAd = 0.0f;
  bool SoundCheck = true;
  bool Notified = false;
  std::optional<std::string> hashOfSaveData;   // null until the first save

  SaveData() = default;
  // One value per stored member, Level to Notified; the digest stays null (the digest copy).
  SaveData(int32_t Level, int32_t Coins, float HealthTimer, std::string Modes, bool ModeSelected,
           int32_t ModeIndexValue, bool OldLockUnlock, bool CardLockUnlock, bool PasswordLockUnlock,
           bool FuelEnter, bool BatteryPlace, bool CarEndTrue, bool DoorTaskCheck, bool CarTaskCheck,
           float HealthIncreaseAd, bool SoundCheck, bool Notified);
};
