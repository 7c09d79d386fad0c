#pragma once
#include <memory>
#include <string>

#include "ads/BannerEnums.h"
#include "platform/ads_sdk/banner_view.h"

namespace Vantrel {

// One banner of a banner slot: owned by the manager's slot list for the whole run, shown and
// hidden again as screens ask.
class BannerObject {
 public:
  std::string advertisementID;
  std::unique_ptr<bz::ads::BannerView> bannerView;
  bool isBannerLoaded = false;
  bool isBannerShown = false;
  bool _isBannerLoadingDone = false;
  bz::ads::AdSize selectedAdSize = bz::ads::AdSize::banner();
  bz::ads::AdPosition selectedBannerAdPosition = bz::ads::AdPosition::Top;

  void SetAdvertisementIDTo(const std::string& id, BannerAdType type);
  void ChangeBannerAdType(BannerAdType type);
  void ChangeBannerAdPosition(BannerAdPosition position);
  void RequestBanner();
  bool IsLoaded() const;
  bool IsShowing() const;
  void Show(BannerAdPosition position);
  void Show(BannerAdType type, BannerAdPosition position);
  void Hide();
};

}  // namespace Vantrel
