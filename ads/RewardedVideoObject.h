#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/full_screen_ad.h"

namespace Vantrel {

// One rewarded video: requested, loaded, shown once with a completion action, then dropped by
// the manager. The action runs once, after the reward was granted: at the ad's paid event when
// that follows the reward, otherwise when the ad closes; never for a video given up early.
class RewardedVideoObject {
 public:
  std::string advertisementID;
  std::shared_ptr<bz::ads::RewardedAd> rewardBasedVideo;
  std::function<void()> receivedAction;
  bool _isRewardedLoadingDone = false;

  ~RewardedVideoObject();
  void SetAdvertisementIDTo(const std::string& id);
  void RequestRewardBasedVideo();
  bool IsLoaded() const;
  void Show(std::function<void()> action);

  bool showOver = false;   // its ad closed or failed to open

 private:
  void RunReceivedAction();
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantrel
