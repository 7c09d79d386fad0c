#pragma once
// A banner view of the simulated network: a strip drawn in its slot at its screen position
// (a UI canvas above the game's), loaded off screen when hidden straight after the request.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/ads_types.h"

namespace bz {
class GameObject;
}

namespace bz::ads {

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();   // destroys the view
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  void setPosition(AdPosition position);
  void destroy();
  ResponseInfo getResponseInfo() const;

  const std::string& adUnitId() const;
  AdSize size() const;
  AdPosition position() const;
  bool isLoaded() const;    // holds a filled ad
  bool isVisible() const;   // shown (drawn when it also holds an ad)
  bool isDestroyed() const;
  GameObject* viewObject() const;   // the UI strip's root (nullptr until the first load completes)

  // Events, raised on the game thread.
  std::function<void()> onBannerAdLoaded;
  std::function<void(const AdError&)> onBannerAdLoadFailed;
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace bz::ads
