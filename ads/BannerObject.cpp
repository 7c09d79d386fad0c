/*
 * Wraps one banner view from request to hiding. The id and size have to be set before
 * RequestBanner, which builds a view from them and loads it hidden; the callbacks then record the
 * outcome. _isBannerLoadingDone says that the load has ended either way, isBannerLoaded that it
 * succeeded. Show and Hide act on the view and keep isBannerShown in step with it.
 */
#include "ads/BannerObject.h"

#include "ads/AdLog.h"

namespace Vantrel {

void BannerObject::SetAdvertisementIDTo(const std::string& id, BannerAdType type) {
  advertisementID = id;
  ChangeBannerAdType(type);
}

void BannerObject::ChangeBannerAdType(BannerAdType type) { selectedAdSize = AdSizeFor(type); }

void BannerObject::ChangeBannerAdPosition(BannerAdPosition position) { selectedBannerAdPosition = AdPositionFor(position); }

void BannerObject::RequestBanner() {
  if (bannerView) bannerView->destroy();
  bannerView = std::make_unique<bz::ads::BannerView>(advertisementID, selectedAdSize, selectedBannerAdPosition);
  bz::ads::BannerView& v = *bannerView;
  // The view belongs to this object and drops its pending events when destroyed, so `this` outlives them.
  v.onBannerAdLoaded = [this] {
    DebugLog("Banner view loaded an ad with response : " + (bannerView ? bannerView->getResponseInfo().toString() : std::string()));
    _isBannerLoadingDone = true;
    isBannerLoaded = true;
  };
  v.onBannerAdLoadFailed = [this](const bz::ads::AdError& e) {
    DebugLogError("Banner view failed to load an ad with error : " + e.toString());
    // isBannerLoaded stays false on failure, so a load routine waiting on this flag wakes up and
    // moves on to the next id.
    _isBannerLoadingDone = true;
  };
  v.onAdPaid = [](const bz::ads::AdValue& value) {
    DebugLog(Format("Banner view paid {0} {1}.", std::to_string(value.valueMicros), value.currencyCode));
  };
  v.onAdImpressionRecorded = [] { DebugLog("Banner view recorded an impression."); };
  v.onAdClicked = [] { DebugLog("Banner view was clicked."); };
  v.onAdFullScreenContentOpened = [] { DebugLog("Banner view full screen content opened."); };
  v.onAdFullScreenContentClosed = [] { DebugLog("Banner view full screen content closed."); };
  // Cleared before loadAd, so that a callback arriving during that call isn't overwritten.
  isBannerLoaded = false;
  isBannerShown = false;
  _isBannerLoadingDone = false;
  v.loadAd(bz::ads::AdRequest{});
  // Banners load off screen.
  v.hide();
}

bool BannerObject::IsLoaded() const { return bannerView && isBannerLoaded; }
bool BannerObject::IsShowing() const { return bannerView && isBannerShown; }

void BannerObject::Show(BannerAdPosition position) {
  if (!IsLoaded()) return;
  ChangeBannerAdPosition(position);
  // The view was built with an earlier position, so the new one is applied before it becomes
  // visible.
  bannerView->setPosition(selectedBannerAdPosition);
  bannerView->show();
  isBannerShown = true;
}

void BannerObject::Show(BannerAdType type, BannerAdPosition position) {
  ChangeBannerAdType(type);
  RequestBanner();
  Show(position);
}

void BannerObject::Hide() {
  if (!IsShowing()) return;
  bannerView->hide();
  isBannerShown = false;
}

}  // namespace Vantrel
