#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "state/LevelData.h"
#include "state/Scenes.h"

// Runs one level of the game-play scene: sets up the chosen level and character, counts the
// level's time down, decides the outcome and answers the panels' buttons. Found by the tag
// "GameController".
class GameController : public bz::Component {
 public:
  static bool CarEndTrue;
  bz::GameObject* Belzora = nullptr;
  bz::GameObject* Hulvek = nullptr;
  Scenes PreviousScene = Scenes::MainMenu;
  Scenes NextScene = Scenes::GamePlay;
  std::vector<Player_Attributes> Players;
  Game_Dialogues Game_Elements;
  SFX_Objects SFX_Elements;
  int32_t PlayableLevels = 6;
  std::vector<Level_Data> Levels;
  bool ReasonBased = false;
  std::vector<GameOver> States;
  bz::GameObject* loadingScreen = nullptr;
  float GameWinDelay = 0.0f;
  float GameLooseDelay = 0.0f;
  int32_t SequenceID = 0;
  bz::GameObject* PlayerMain = nullptr;
  bz::GameObject* AudioSource_Parent = nullptr;
  bz::GameObject* FX_AudioSource = nullptr;
  bool TimerPaused = false;
  float LevelTime = 0.0f;
  bool isTimerEnabled = false;
  int32_t minutes = 0;
  int32_t seconds = 0;
  int32_t currentLevel = 0;
  int32_t currentPlayer = 0;
  int32_t FinishCount = 0;
  int32_t Rewardamount = 0;
  static int32_t AdsCounter;
  static int32_t AdsCounter2;
  int32_t StartLevel = 1;
  int32_t StartPlayer = 1;
  int32_t ObjectivesLeft = 0;
  int32_t reward = 0;
  float TimePerct = 0.0f;
  bz::GameObject* HealthOfferPanel = nullptr;   // holds the watch-ad button
  float FallLimit = -12.0f;   // a player below this height (the basement floor is at -3.2) is put back

  void Start() override;
  void Update() override;

  // Set-up.
  void SwitchPlayer(int32_t PlayerIndex, bool isActive);
  void SwitchControls();
  void ActivatePlayer(int32_t PlayerIndex);
  void DeactivatePlayer(int32_t PlayerIndex, bool isActive);
  void SetPlayerPosition(bz::GameObject* Player, bz::Transform* Position);
  void ShowInstruction();
  void ActivateFinishPoint();
  void SoundFunction();
  void InitializeAudio(bz::GameObject* obj, const std::string& name);

  // Timer, outcome, rewards.
  void GameTimer();
  void OnLevelCheck(int32_t reasonIndex);
  void SetGameOverReason(int32_t reasonIndex);
  void GiveRewards();
  int32_t CalculateRewardAmount(int32_t index);
  void DisableAudio();
  bz::Routine OnLevelStatus();
  void UpdateLevel();

  // Buttons.
  void PauseGame();
  void ResumeGame();
  void RetryLevel();
  void NextLevel();
  void MainMenu();
  void ResetValueFunction();
  void WatchAdButon();
  void CatchFallingPlayer();

  // The level being played, or nullptr when `currentLevel` names no level of the list.
  Level_Data* currentLevelData();

 private:
  void InitializeGame();
  void InitializeLevel();
  void SpawnPlayers();
  void ActivateLevel();
  bool hasObjectives();
  bool validPlayer(int32_t index) const { return index >= 0 && index < int32_t(Players.size()); }
  // A button of the outcome panel was pressed: the scene is being left and must not freeze.
  bool leaving_ = false;
};
