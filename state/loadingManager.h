#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "state/Scenes.h"

namespace bz {
class Image;
class Slider;
class Sprite;
}  // namespace bz

// A timed loading screen: fills its bar over LoadingTime, then either loads NextScen in the
// background or swaps two panels and hides itself. Can ask for an interstitial on the way.
class loadingManager : public bz::Component {
 public:
  std::vector<bz::Sprite*> Loading_Images;
  bz::Image* BackgroundImage = nullptr;
  float LoadingTime = 3.0f;
  float CurrentTime = 0.0f;
  bz::Slider* loadingSlider = nullptr;
  all_Scen NextScen = all_Scen::MainMenu;
  bool IsNextPanel = false;
  bz::GameObject* NextPanal = nullptr;
  bz::GameObject* PreviousPanal = nullptr;
  bool isLoading = false;
  bool showInterstitalAd = false;
  float waitTime = 0.0f;
  bool showAd = false;
  static int32_t adCount;

  void OnEnable() override;
  void Update() override;
  void ShowInterstial();
  void RandomBackground();
};
