#pragma once
#include "ads/BannerEnums.h"
#include "platform/core/component.h"

namespace Vantrel {

// Keeps a banner of its slot on screen while its object is shown.
class ShowBanner : public bz::Component {
 public:
  BannerAdType bannerAdType = BannerAdType::BANNER;
  BannerAdPosition bannerAdPosition = BannerAdPosition::TOP_LEFT;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Vantrel
