#pragma once
#include <cstdint>
#include <string>

#include "state/DifficultyLevel.h"

// The play session: what was chosen and how the running level stands. Not saved; lives for
// the whole process. Level operations go to the GameController on the object tagged
// "GameController", looked up at every call.
class GameManager {
 public:
  static GameManager* instance;
  static DifficultyLevel currentSelectedDifficultyLevel;
  static GameManager& Instance();

  bool Initialized = false;
  int32_t CurrentLevel = 1;
  int32_t CurrentPlayer = 1;
  std::string GameStatus;   // "Loose" once the level is lost; empty stands for null
  int32_t Objectives = 0;
  int32_t SessionStatus = 0;
  bool SessionAd = false;
  int32_t OtherAdsCounter = 2;

  void TaskComplete();
  void GameLoose(int32_t reasonIndex);
  void SwitchPlayer(int32_t index, bool active);
  void PauseTimer();
  void ResumeTimer();
  void UpdateInventory();
};
