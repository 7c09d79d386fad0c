#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "state/Scenes.h"

namespace bz {
class Button;
class Dropdown;
class Text;
}  // namespace bz

// The main menu: the mode selector that sets the session difficulty, new game (with its
// confirmation while a run is in progress), resume, sound on and off, help, links and exit.
class MainMenu : public bz::Component {
 public:
  static MainMenu* instance;
  bz::GameObject* SoundPlayButton = nullptr;
  bz::GameObject* SoundMuteButton = nullptr;
  Scenes NextScene = Scenes::LevelSelection;
  bz::GameObject* HelpScreen = nullptr;
  bz::GameObject* ExitDialogue = nullptr;
  int32_t SequenceID = 0;
  bz::GameObject* NewGamePanel = nullptr;
  bz::GameObject* ResumeButton = nullptr;
  std::vector<std::string> names;
  bz::Dropdown* dropDown = nullptr;
  bz::Text* SelectName = nullptr;
  bz::Text* ModeDetailText = nullptr;
  int32_t IndexValue = 2;
  bz::Button* revokeConsent = nullptr;

  MainMenu();
  void Awake() override;
  void OnDestroy() override;
  void Start() override;

  void Dropdown_IndexChanged(int index);
  void ModeDetailFunction();
  void PlayBtn();
  void ResetValue();
  void ResumeGame();
  void SoundMuteFunction();
  void SoundPlayFunction();
  void SoundFunction();
  void OpenExitPage();
  void Exit();
  void ShowRateUs();
  void MoreFunBtn();
  void PrivicyPolicy();
  void ResetSaveData();
  void InitializeUI();
  void PopulateList();
  void Exit_No();
  void ShowAds(int id);
  void LeaderboardShowFunction();
  void SignIn();

 private:
  void startNewGame(bool confirmed);
};
