#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace bz {
class Image;
class Slider;
class Sprite;
}  // namespace bz

// A progress screen that fills its bar over a fixed time and then loads the scene it was handed
// (or, with no scene, closes itself). The level controller's retry, next-level and main-menu
// buttons go through it.
class FakeLoadingScript : public bz::Component {
 public:
  static FakeLoadingScript* instance;
  float maxLoadingTime = 3.0f;
  float remainingTime = 0.0f;
  bz::Image* bgImage = nullptr;
  std::vector<bz::Sprite*> arrayOfBg;
  bz::Slider* loadingSlider = nullptr;
  bz::GameObject* mr_bannerObject = nullptr;
  bool stop = false;
  bool adStop = false;
  static std::string sceneNameToLoad;
  static int32_t adCount;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The scene to load once the bar is full; set before the screen is shown.
  void SetSceneNameToLoad(std::string name);
};
