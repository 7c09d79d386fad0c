#pragma once
#include <memory>
#include <string>

#include "platform/ads_sdk/full_screen_ad.h"

namespace Vantrel {

// One interstitial: requested, loaded, shown once, then dropped by the manager.
class InterstitialObject {
 public:
  std::string advertisementID;
  std::shared_ptr<bz::ads::InterstitialAd> interstitial;
  bool _isInterstitialLoadingDone = false;

  ~InterstitialObject();
  void SetAdvertisementIDTo(const std::string& id);
  void RequestInterstitial();
  bool IsLoaded() const;
  void Show();

  // Its ad closed or failed to open: the manager may let go of it.
  bool showOver = false;

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);   // load completions check it
};

}  // namespace Vantrel
