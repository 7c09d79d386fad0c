/*
 * Loads a rewarded ad and carries the caller's action from Show to the moment it may run. The ad's
 * reward callback only stores the action in receivedAction; the paid and closed handlers both call
 * RunReceivedAction, and the first of them to come after the grant runs it.
 */
#include "ads/RewardedVideoObject.h"

#include "ads/AdLog.h"
#include "ads/AdManager.h"

namespace Vantrel {

RewardedVideoObject::~RewardedVideoObject() {
  if (rewardBasedVideo) rewardBasedVideo->destroy();
}

void RewardedVideoObject::SetAdvertisementIDTo(const std::string& id) { advertisementID = id; }

void RewardedVideoObject::RequestRewardBasedVideo() {
  // The old video goes before the new load starts, so nothing can be shown until that load
  // succeeds.
  if (rewardBasedVideo) {
    rewardBasedVideo->destroy();
    rewardBasedVideo.reset();
  }
  std::weak_ptr<int> alive = life_;
  bz::ads::RewardedAd::load(
      advertisementID, bz::ads::AdRequest{},
      [this, alive](std::shared_ptr<bz::ads::RewardedAd> ad, const bz::ads::AdError* error) {
        // The weak reference has expired if this object was destroyed while loading; no member may
        // be used then.
        if (alive.expired()) return;
        if (error) {
          DebugLogError("Rewarded ad failed to load an ad with error : " + error->toString());
        } else if (!ad) {
          DebugLogError("Unexpected error: Rewarded load event fired with null ad and null error.");
        } else {
          DebugLog("Rewarded ad loaded with response : " + ad->getResponseInfo().toString());
          rewardBasedVideo = ad;
          ad->onAdPaid = [this](const bz::ads::AdValue& v) {
            DebugLog(Format("Rewarded ad paid {0} {1}.", std::to_string(v.valueMicros), v.currencyCode));
            if (AdManager::instance) AdManager::instance->LoadRewardedVideo();
            // Does nothing when the reward has not been granted yet, as receivedAction is still
            // empty.
            RunReceivedAction();
          };
          ad->onAdImpressionRecorded = [] { DebugLog("Rewarded ad recorded an impression."); };
          ad->onAdClicked = [] { DebugLog("Rewarded ad was clicked."); };
          ad->onAdFullScreenContentOpened = [] { DebugLog("Rewarded ad full screen content opened."); };
          ad->onAdFullScreenContentClosed = [this] {
            DebugLog("Rewarded ad full screen content closed.");
            // A paid event that came before the reward did not run the action: closing does.
            RunReceivedAction();
            // Set after the action has returned, so the object is not marked as finished while its
            // action is running.
            showOver = true;
          };
          ad->onAdFullScreenContentFailed = [this](const bz::ads::AdError& e) {
            DebugLogError("Rewarded ad failed to open full screen content with error : " + e.toString());
            showOver = true;
          };
        }
        // Reached on errors as well, so it says nothing about whether a video is ready.
        _isRewardedLoadingDone = true;
      });
}

bool RewardedVideoObject::IsLoaded() const { return rewardBasedVideo && rewardBasedVideo->canShowAd(); }

void RewardedVideoObject::Show(std::function<void()> action) {
  // When no video is ready the action is dropped: it is neither called nor kept for a later show.
  if (!IsLoaded()) {
    DebugLogError("Rewarded ad is not ready yet.");
    return;
  }
  DebugLog("Showing rewarded ad.");
  rewardBasedVideo->show([this, action = std::move(action)](const bz::ads::Reward& reward) {
    DebugLog(Format("Rewarded ad granted a reward: {0} {1}", reward.amountText(), reward.type));
    receivedAction = action;
  });
}

// With the order grant, paid, closed, the paid event runs the action and closing finds it empty.
// With paid, grant, closed, the paid event finds nothing and closing runs it.
void RewardedVideoObject::RunReceivedAction() {
  if (!receivedAction) return;
  // Cleared before the call: the action must run once even if it shows another video.
  auto action = std::move(receivedAction);
  receivedAction = nullptr;
  action();
}

}  // namespace Vantrel
