#pragma once
// Full-screen ads of the simulated network: interstitial, rewarded video and app-open ad.
// Shown as an overlay canvas over everything: a countdown, then a close control; a rewarded
// video grants its reward only when its countdown runs out and can be given up before that.
// The game's time scale is never touched.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/ads_types.h"

namespace bz {
class GameObject;
}

namespace bz::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  // False once shown, destroyed or expired.
  bool canShowAd() const;
  void destroy();
  ResponseInfo getResponseInfo() const { return response_; }
  const std::string& adUnitId() const { return adUnitId_; }
  AdFormat format() const { return format_; }

  // Events, raised on the game thread.
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdError&)> onAdFullScreenContentFailed;

  // What the viewer does (the overlay's controls and the simulated viewer call these).
  bool isShowing() const { return overlay_ != nullptr; }
  bool closeAllowed() const;   // the countdown has run out
  void close();                // the close control; ignored until allowed
  void giveUp();               // rewarded videos: leave before the reward, nothing granted
  void click();
  bool rewardGranted() const { return rewarded_; }
  bool finished() const { return finished_; }   // shown and closed (or failed to open)
  GameObject* overlay() const { return overlay_; }

  // Engine side: the overlay's object went away under us (scene cleared in tests).
  void overlayGone();

 protected:
  FullScreenAd(AdFormat format, std::string adUnitId, UnitBehaviour behaviour);
  void showWith(std::function<void(const Reward&)> onReward);
  template <class T> static std::shared_ptr<T> make(std::string id, UnitBehaviour b) {
    return std::shared_ptr<T>(new T(std::move(id), std::move(b)));
  }
  static void loadAny(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)> done);

  UnitBehaviour behaviour_;
  Reward reward_;

 private:
  friend class AdNetwork;
  void tick();
  void buildOverlay();
  void endShow(const char* outcome);
  void raisePaid();
  void post(std::function<void(FullScreenAd&)> fn, float delay = 0.0f);

  AdFormat format_;
  std::string adUnitId_;
  ResponseInfo response_;
  double loadedAt_ = 0;
  double shownAt_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
  bool rewarded_ = false;
  bool paid_ = false;
  bool finished_ = false;
  bool viewerActed_ = false;
  double closeAllowedAt_ = 0;
  int lastSecondsShown_ = -1;
  std::function<void(const Reward&)> onReward_;
  GameObject* overlay_ = nullptr;
  GameObject* countdown_ = nullptr;
  GameObject* progress_ = nullptr;
  GameObject* closeButton_ = nullptr;
  GameObject* giveUpButton_ = nullptr;
};

class InterstitialAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const AdError* error)>;
  static void load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
  void show();
 private:
  friend class FullScreenAd;
  InterstitialAd(std::string id, UnitBehaviour b) : FullScreenAd(AdFormat::Interstitial, std::move(id), std::move(b)) {}
};

class RewardedAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, const AdError* error)>;
  static void load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
  // onUserEarnedReward runs once, when the video has been watched to its end.
  void show(std::function<void(const Reward&)> onUserEarnedReward);
  Reward getRewardItem() const { return reward_; }
 private:
  friend class FullScreenAd;
  RewardedAd(std::string id, UnitBehaviour b) : FullScreenAd(AdFormat::Rewarded, std::move(id), std::move(b)) {}
};

class AppOpenAd : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
  static void load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
  void show();
 private:
  friend class FullScreenAd;
  AppOpenAd(std::string id, UnitBehaviour b) : FullScreenAd(AdFormat::AppOpen, std::move(id), std::move(b)) {}
};

}  // namespace bz::ads
