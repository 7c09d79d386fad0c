/*
 * Defines the shared progress record and the constructor that fills a record from explicit values,
 * which SaveLoad uses to build the copy it digests.
 */
#include "state/SaveData.h"

#include <utility>

std::unique_ptr<SaveData> SaveData::Instance;

// Arguments go in the order the members are declared. Many neighbours are bools, so two swapped at
// a call still compile and end up in each other's member.
SaveData::SaveData(int32_t Level, int32_t Coins, float HealthTimer, std::string Modes, bool ModeSelected,
                   int32_t ModeIndexValue, bool OldLockUnlock, bool CardLockUnlock, bool PasswordLockUnlock,
                   bool FuelEnter, bool BatteryPlace, bool CarEndTrue, bool DoorTaskCheck, bool CarTaskCheck,
                   float HealthIncreaseAd, bool SoundCheck, bool Notified)
    : Level(Level),
      Coins(Coins),
      HealthTimer(HealthTimer),
      Modes(std::move(Modes)),
      ModeSelected(ModeSelected),
      ModeIndexValue(ModeIndexValue),
      OldLockUnlock(OldLockUnlock),
      CardLockUnlock(CardLockUnlock),
      PasswordLockUnlock(PasswordLockUnlock),
      FuelEnter(FuelEnter),
      BatteryPlace(BatteryPlace),
      CarEndTrue(CarEndTrue),
      DoorTaskCheck(DoorTaskCheck),
      CarTaskCheck(CarTaskCheck),
      HealthIncreaseAd(HealthIncreaseAd),
      SoundCheck(SoundCheck),
      Notified(Notified) {}
