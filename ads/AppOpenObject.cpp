/*
 * Loads an app-open ad and shows it while it is fresh. The load callback stores the ad with its
 * expiry time and attaches handlers that, when the ad closes or fails to open, ask
 * AdManager::instance for the next one. That request can replace this object, so one instance
 * normally serves a single ad.
 */
#include "ads/AppOpenObject.h"

#include "ads/AdLog.h"
#include "ads/AdManager.h"

namespace Vantrel {

AppOpenObject::~AppOpenObject() {
  if (appOpenAd) appOpenAd->destroy();
}

void AppOpenObject::RequestAppOpenAd() {
  if (appOpenAd) {
    appOpenAd->destroy();
    appOpenAd.reset();
  }
  std::weak_ptr<int> alive = life_;
  bz::ads::AppOpenAd::load(advertisementID, bz::ads::AdRequest{},
                           [this, alive](std::shared_ptr<bz::ads::AppOpenAd> ad, const bz::ads::AdError* error) {
    // The manager can replace this object while the load is pending; the token has then expired
    // and the late ad is dropped.
    if (alive.expired()) return;
    if (error || !ad) {
      DebugLogError("App open ad failed to load an ad with error : " + (error ? error->toString() : std::string("no ad and no error")));
      return;
    }
    DebugLog("App open ad loaded with response : " + ad->getResponseInfo().toString());
    appOpenAd = ad;
    _expireTime = Clock::now() + TIMEOUT;
    ad->onAdPaid = [](const bz::ads::AdValue& v) {
      DebugLog(Format("App open ad paid {0} {1}.", std::to_string(v.valueMicros), v.currencyCode));
    };
    ad->onAdImpressionRecorded = [] { DebugLog("App open ad recorded an impression."); };
    ad->onAdClicked = [] { DebugLog("App open ad was clicked."); };
    ad->onAdFullScreenContentOpened = [] { DebugLog("App open ad full screen content opened."); };
    // Reloading replaces this object in the manager, so nothing may touch `this` afterwards.
    ad->onAdFullScreenContentClosed = [] {
      DebugLog("App open ad full screen content closed.");
      if (AdManager::instance) AdManager::instance->LoadAppOpenAd();
    };
    ad->onAdFullScreenContentFailed = [](const bz::ads::AdError& e) {
      DebugLogError("App open ad failed to open full screen content with error : " + e.toString());
      if (AdManager::instance) AdManager::instance->LoadAppOpenAd();
    };
  });
}

bool AppOpenObject::CanShow() const { return appOpenAd && appOpenAd->canShowAd(); }

void AppOpenObject::Show() {
  // An ad loaded at 10:00 can be shown until just before 14:00; from 14:00 on it is refused.
  if (CanShow() && Clock::now() < _expireTime) {
    appOpenAd->show();
    return;
  }
  DebugLogError("App open ad is not ready yet.");
}

}  // namespace Vantrel
