/*
 * Loads one full-screen ad and follows it until its show has ended. RequestInterstitial starts a
 * load whose completion stores the ad and attaches its handlers, and Show acts only while the ad
 * says it can be shown. Two flags tell the owner how far it has come: one for the end of the load,
 * one for the end of the show.
 */
#include "ads/InterstitialObject.h"

#include "ads/AdLog.h"
#include "ads/AdManager.h"

namespace Vantrel {

InterstitialObject::~InterstitialObject() {
  if (interstitial) interstitial->destroy();
}

void InterstitialObject::SetAdvertisementIDTo(const std::string& id) { advertisementID = id; }

void InterstitialObject::RequestInterstitial() {
  // A repeated request drops the ad already held, so IsLoaded is false until the new load delivers
  // one.
  if (interstitial) {
    interstitial->destroy();
    interstitial.reset();
  }
  // Expires together with life_, so a completion that arrives after this object is destroyed
  // returns before it touches `this`.
  std::weak_ptr<int> alive = life_;
  bz::ads::InterstitialAd::load(
      advertisementID, bz::ads::AdRequest{},
      [this, alive](std::shared_ptr<bz::ads::InterstitialAd> ad, const bz::ads::AdError* error) {
        if (alive.expired()) return;
        if (error) {
          DebugLogError("Interstitial ad failed to load an ad with error : " + error->toString());
        } else if (!ad) {
          DebugLogError("Unexpected error: Interstitial load event fired with null ad and null error.");
        } else {
          DebugLog("Interstitial ad loaded with response : " + ad->getResponseInfo().toString());
          interstitial = ad;
          // The ad is owned here and drops its events when destroyed, so `this` outlives them.
          ad->onAdPaid = [](const bz::ads::AdValue& v) {
            DebugLog(Format("Interstitial ad paid {0} {1}.", std::to_string(v.valueMicros), v.currencyCode));
          };
          ad->onAdImpressionRecorded = [] { DebugLog("Interstitial ad recorded an impression."); };
          ad->onAdClicked = [] { DebugLog("Interstitial ad was clicked."); };
          ad->onAdFullScreenContentOpened = [] { DebugLog("Interstitial ad full screen content opened."); };
          ad->onAdFullScreenContentClosed = [this] {
            DebugLog("Interstitial ad full screen content closed.");
            showOver = true;
            // The next load is asked for on closing only; a failed open just sets showOver.
            if (AdManager::instance) AdManager::instance->LoadInterstitial();
          };
          ad->onAdFullScreenContentFailed = [this](const bz::ads::AdError& e) {
            DebugLogError("Interstitial ad failed to open full screen content with error : " + e.toString());
            showOver = true;
          };
        }
        // Set after a failed load too: it means the attempt has ended, and IsLoaded tells whether
        // an ad came of it.
        _isInterstitialLoadingDone = true;
      });
}

bool InterstitialObject::IsLoaded() const { return interstitial && interstitial->canShowAd(); }

void InterstitialObject::Show() {
  if (IsLoaded()) interstitial->show();
}

}  // namespace Vantrel
