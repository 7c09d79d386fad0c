#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "state/Scenes.h"

namespace bz {
class AsyncOperation;
class Button;
class Image;
class Slider;
class Text;
}  // namespace bz

// One selectable character of the player selection screen.
struct PlayerAttributes {
  std::string Name;
  std::string Info;                   // shown while the character is locked
  bz::GameObject* PlayerObject = nullptr;
  int32_t Speed = 0;                  // bars fill value / 100
  int32_t Handling = 0;
  int32_t Acceleration = 0;
  bool Locked = false;                // computed from the record's Level
  int32_t LevelRequired = 0;
};
BZ_RECORD_TYPE(PlayerAttributes)

// The player selection screen's controls.
struct Selection_Elements {
  bz::GameObject* LoadingScreen = nullptr;
  bz::Slider* FillBar = nullptr;
  bz::Image* Speed_Bar = nullptr;
  bz::Image* Handling_Bar = nullptr;
  bz::Image* Acceleration_Bar = nullptr;
  bz::Text* InfoText = nullptr;
  bz::Button* PlayBtn = nullptr;
  bz::GameObject* NextBtn = nullptr;
  bz::GameObject* PrevBtn = nullptr;
};
BZ_RECORD_TYPE(Selection_Elements)

// Pages through the player characters with their attribute bars and lock state, and starts the
// game-play scene with the chosen one.
class PlayerSelection : public bz::Component {
 public:
  Scenes PreviousScene = Scenes::LevelSelection;
  Scenes NextScene = Scenes::GamePlay;
  Selection_Elements Selection_UI;
  std::vector<PlayerAttributes> Players;
  int32_t SequenceID = 0;
  bz::AsyncOperation* async = nullptr;
  int32_t current = 0;

  void Start() override;
  void Update() override;
  void Next();
  void Previous();
  void PlayLevel();
  void GetPlayerInfo();
  void BackBtn();
  void ShowAds(int id);
  bz::Routine LevelStart();
};
