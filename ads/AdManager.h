/*
 * Declares the object through which the game asks for ads and which owns the wrappers. Awake picks
 * an active id set from the configuration fields; each list format then has an id list, a wrapper
 * list and a running flag that belong together. Loading fills the wrapper lists and showing draws
 * on them, but nothing is shown until isAdInit is set.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AppOpenObject.h"
#include "ads/BannerEnums.h"
#include "ads/BannerObject.h"
#include "ads/InterstitialObject.h"
#include "ads/RewardedVideoObject.h"
#include "platform/ads_sdk/ads_types.h"
#include "platform/core/component.h"

namespace bz {
class Prefab;
}

namespace Vantrel {

// The advertising manager: lives on an object of the first scene and survives every load.
// Starts the ad SDK and the analytics service once the network is reachable, keeps the
// per-format lists and their load routines, consent, the delayed call and the app-open ad.
// Registered as "Vantrel.AdManager".
class AdManager : public bz::Component {
 public:
  // Null before the first Awake and after that manager's OnDestroy, so callers test it before use.
  static AdManager* instance;

  bool isDirectedForChildren = false;
  // The ids of both platforms are kept side by side; Awake copies one set into the fields from
  // appID on, and the load routines read those copies.
  std::string android_AppID;
  std::string Android_appOpenID;
  std::vector<std::string> Android_arrayOfBannerID;
  std::vector<std::string> Android_arrayOfBannerID_1;
  std::vector<std::string> Android_arrayOfMediumBannerID;
  std::vector<std::string> Android_arrayOfInterstitialID;
  std::vector<std::string> Android_arrayOfRewardedVideoID;
  std::string iOS_AppID;
  std::string iOS_appOpenID;
  std::vector<std::string> iOS_arrayOfBannerID;
  std::vector<std::string> iOS_arrayOfBannerID_1;
  std::vector<std::string> iOS_arrayOfMediumBannerID;
  std::vector<std::string> iOS_arrayOfInterstitialID;
  std::vector<std::string> iOS_arrayOfRewardedVideoID;
  bool IS_DEBUG_ALLOWED = true;
  bool isAdInit = false;
  // Set when the start is attempted, while isAdInit waits for the SDK to report back.
  bool InitializationCalled = false;
  bool IsAnalyticsStarted = false;
  // These gate loading, not showing: a wrapper already in a list can be shown with its flag off.
  bool showBanner = false, showBanner1 = false, showMedBanner = false, showInsterstitial = false, showRewarded = false,
       showAppOpen = false;
  // Optional: when null, AdLoadingHandler::CreateOverlay builds the overlay.
  bz::Prefab* adLoadingHandlerObj = nullptr;
  std::string appID;
  std::string appOpenID;
  std::vector<std::string> arrayOfBannerID;
  std::vector<std::string> arrayOfBannerID_1;
  std::vector<std::string> arrayOfMediumBannerID;
  std::vector<std::string> arrayOfInterstitialID;
  std::vector<std::string> arrayOfRewardedVideoID;
  // Starts without an ad, so CanShow is false until LoadAppOpenAd has put in a new object and its
  // load has succeeded.
  std::unique_ptr<AppOpenObject> appOpen = std::make_unique<AppOpenObject>();
  std::vector<std::unique_ptr<BannerObject>> arrayOfBanners;
  std::vector<std::unique_ptr<BannerObject>> arrayOfBanners_1;
  std::vector<std::unique_ptr<BannerObject>> arrayOfMediumBanner;
  std::vector<std::unique_ptr<InterstitialObject>> arrayOfInititials;
  std::vector<std::unique_ptr<RewardedVideoObject>> arrayOfRewardedVideo;
  // Raised and lowered by RunLoad; while one is set, the matching Load call does nothing.
  bool isBannerRoutineRunning = false;
  bool isBanner_1RoutineRunning = false;
  bool isBannerMediumRoutineRunning = false;
  bool isInterstitialRoutineRunning = false;
  bool isRewardedRoutineRunning = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitializeAdSdk();
  bool IsInitialized() const;
  bool IsInternetAvailable() const;
  void CallAfterDelay(std::function<void()> action, float delayTime);
  void SetGDPRConsent(bool consent);
  bool IsGDPRConsentGiven() const;
  void LoadAppOpenAd();
  bool IsAppOpenAvailable() const;
  void ShowAppOpenAd();
  void ShowAppOpenDelay();

  void ShowBanner(BannerAdType type, BannerAdPosition position);
  void HideBanner(BannerAdType type);
  bool IsBannerAvailable() const;
  bool IsBannerAvailable_1() const;
  bool IsMediumBannerAvailable() const;
  void ShowInterstitial();
  void ShowInterstitial(bool isShowLoading);
  bool isInterstitialAvailable() const;
  void ShowRewardBasedVideo(std::function<void()> rc = nullptr);
  bool isRewardedVideoAvailable() const;

  void LoadSmallBanner();
  void LoadSmallBanner_1();
  void LoadMediumBanner();
  void LoadInterstitial();
  void LoadRewardedVideo();
  bz::Routine _LoadSmallBanner();
  bz::Routine _LoadSmallBanner_1();
  bz::Routine _LoadMediumBanner();
  bz::Routine _LoadInterstitial();
  bz::Routine _LoadRewardedVideo();

  // Buttons and scripts call these by name (operations take at most one argument).
  void ShowRewardBasedVideoWithoutAction() { ShowRewardBasedVideo(nullptr); }

  // Shown interstitials and videos, kept until their ad has closed so their events still land.
  std::vector<std::unique_ptr<InterstitialObject>> shownInterstitials;
  std::vector<std::unique_ptr<RewardedVideoObject>> shownRewardedVideos;

 private:
  void OnSdkInitialized(const bz::ads::InitializationStatus& status);
  void StartAnalytics();
  // Null for a type without a list.
  std::vector<std::unique_ptr<BannerObject>>* BannerList(BannerAdType type);
  // Defined in the .cpp file, so it can be instantiated only there.
  template <class W>
  bz::Routine RunLoad(std::vector<std::string>& ids, std::vector<std::unique_ptr<W>>& list, bool& running, BannerAdType type);
  bz::Routine Delayed(std::function<void()> action, float delayTime);
  int appStateTicket_ = 0;
  // SDK callbacks hold a weak_ptr to this and stop once it has expired. As the last member it is
  // the first destroyed, so it expires before the lists go.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantrel
