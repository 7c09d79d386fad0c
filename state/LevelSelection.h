#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "state/Scenes.h"

namespace bz {
class AsyncOperation;
class Button;
class Slider;
}  // namespace bz

// One button per level, enabled up to the highest unlocked level; a press starts that level
// through the loading screen.
class LevelSelection : public bz::Component {
 public:
  Scenes PreviousScene = Scenes::MainMenu;
  Scenes NextScene = Scenes::PlayerSelection;
  bool Locked = true;
  int32_t PlayableLevels = 6;
  bz::GameObject* LoadingScreen = nullptr;
  bz::Slider* FillBar = nullptr;
  std::vector<bz::Button*> LevelButtons;
  int32_t SequenceID = 0;
  bz::AsyncOperation* async = nullptr;

  void Start() override;
  void Update() override;
  void PlayLevel(int level);
  void BackBtn();
  void ShowAds(int id);
  bz::Routine LevelStart();
};
