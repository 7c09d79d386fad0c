#pragma once
#include "platform/core/component.h"

namespace Vantrel {

// The loading overlay that comes before an interstitial: counts down in real time (so it also
// ends while the game is paused), then removes itself; as it goes it asks for the interstitial.
class AdLoadingHandler : public bz::Component {
 public:
  float loadingTime = 2.0f;
  float currentLoadingProgress = 0.0f;
  bool isLoadingDone = false;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // The overlay built from code, for a manager without an overlay template.
  static bz::GameObject* CreateOverlay();
};

}  // namespace Vantrel
