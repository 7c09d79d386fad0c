/*
 * Runs the advertising from one object that survives scene loads. Update waits for a network, then
 * starts the SDK and analytics; the SDK's completion callback sets isAdInit, which the show and
 * availability calls test first, and starts the enabled loads. A load routine tries a format's ids
 * in turn and puts the first wrapper that loads into that format's list. Banners stay in their
 * list when shown, while interstitials and videos move to a shown list until Update finds them
 * over. Showing from an empty list just schedules a load, so the caller has to ask again.
 */
#include "ads/AdManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ads/AdLoadingHandler.h"
#include "ads/AdLog.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/analytics/analytics.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/data/scene_loader.h"

namespace Vantrel {

AdManager* AdManager::instance = nullptr;

namespace {
// How each wrapper kind is given its id, asked for its ad and seen to have finished loading.
void Setup(BannerObject& w, const std::string& id, BannerAdType type) { w.SetAdvertisementIDTo(id, type); }
void Setup(InterstitialObject& w, const std::string& id, BannerAdType) { w.SetAdvertisementIDTo(id); }
void Setup(RewardedVideoObject& w, const std::string& id, BannerAdType) { w.SetAdvertisementIDTo(id); }
void Request(BannerObject& w) { w.RequestBanner(); }
void Request(InterstitialObject& w) { w.RequestInterstitial(); }
void Request(RewardedVideoObject& w) { w.RequestRewardBasedVideo(); }
bool LoadingDone(const BannerObject& w) { return w._isBannerLoadingDone; }
bool LoadingDone(const InterstitialObject& w) { return w._isInterstitialLoadingDone; }
bool LoadingDone(const RewardedVideoObject& w) { return w._isRewardedLoadingDone; }

// False for an empty list, so the availability calls need no separate check.
template <class W> bool AnyLoaded(const std::vector<std::unique_ptr<W>>& list) {
  return std::any_of(list.begin(), list.end(), [](const auto& w) { return w->IsLoaded(); });
}
}  // namespace

// ---- start-up ----------------------------------------------------------------------------------
void AdManager::Awake() {
  if (instance && instance != this) {
    // A later scene's manager leaves the first one in charge.
    bz::destroy(gameObject());
    return;
  }
  instance = this;
  bz::dontDestroyOnLoad(gameObject());
  appStateTicket_ = bz::ads::AppStateEventNotifier::subscribe([](bz::ads::AppState) {});
  // The active id set comes from the platform's seven fields, in declaration order.
  const bool ios = bz::App::platform() == bz::RuntimePlatform::IPhonePlayer;
  // Any platform other than IPhonePlayer takes the Android set, a desktop one included.
  appID = ios ? iOS_AppID : android_AppID;
  appOpenID = ios ? iOS_appOpenID : Android_appOpenID;
  arrayOfBannerID = ios ? iOS_arrayOfBannerID : Android_arrayOfBannerID;
  arrayOfBannerID_1 = ios ? iOS_arrayOfBannerID_1 : Android_arrayOfBannerID_1;
  arrayOfMediumBannerID = ios ? iOS_arrayOfMediumBannerID : Android_arrayOfMediumBannerID;
  arrayOfInterstitialID = ios ? iOS_arrayOfInterstitialID : Android_arrayOfInterstitialID;
  arrayOfRewardedVideoID = ios ? iOS_arrayOfRewardedVideoID : Android_arrayOfRewardedVideoID;
}

void AdManager::Start() {
  // Start, Update and OnDestroy each begin with this test, so that a duplicate on its way out does
  // none of the manager's work.
  if (instance != this) return;
  bz::App::setTargetFrameRate(bz::App::screenRefreshRate());
  // The ad callbacks change plain flags and lists without a lock, so they have to arrive on the
  // thread that runs Update.
  bz::ads::MobileAds::setRaiseAdEventsOnGameThread(true);
}

void AdManager::Update() {
  if (instance != this) return;
  // Tested each frame until the network is reachable, so a start without a connection is made up
  // for later. The flag is set before the calls and not cleared here, which makes it a single
  // attempt.
  if (!InitializationCalled && IsInternetAvailable()) {
    InitializationCalled = true;
    InitializeAdSdk();
    StartAnalytics();
  }
  if (!shownInterstitials.empty())
    std::erase_if(shownInterstitials, [](const auto& w) { return w->showOver; });
  if (!shownRewardedVideos.empty())
    std::erase_if(shownRewardedVideos, [](const auto& w) { return w->showOver; });
}

void AdManager::OnDestroy() {
  // Without this check a destroyed duplicate would clear the pointer to the first manager and
  // unsubscribe with a ticket it never received.
  if (instance != this) return;
  instance = nullptr;
  bz::ads::AppStateEventNotifier::unsubscribe(appStateTicket_);
}

void AdManager::InitializeAdSdk() {
  if (isAdInit) return;
  bz::ads::RequestConfiguration config;
  if (isDirectedForChildren) config.tagForChildDirectedTreatment = bz::ads::TagForChildDirectedTreatment::True;
  config.sameAppKeyEnabled = true;
  // Set before initialize, so the configuration is in place when OnSdkInitialized starts the first
  // ad requests.
  bz::ads::MobileAds::setRequestConfiguration(config);
  // The callback captures this, which may be gone when the SDK answers. life_ dies with the
  // manager, so an expired alive means the pointer must not be used.
  std::weak_ptr<int> alive = life_;
  bz::ads::MobileAds::initialize([this, alive](const bz::ads::InitializationStatus& status) {
    if (!alive.expired()) OnSdkInitialized(status);
  });
}

void AdManager::OnSdkInitialized(const bz::ads::InitializationStatus& status) {
  isAdInit = true;
  for (const auto& [name, adapter] : status.adapterStatusMap) {
    if (!IS_DEBUG_ALLOWED) continue;
    if (adapter.initializationState == bz::ads::AdapterState::NotReady) bz::log("Adapter: " + name + " not ready.");
    else bz::log("Adapter: " + name + " is initialized.");
  }
  // BANNER_1 and the app-open ad aren't loaded at this point. The first is loaded when ShowBanner
  // finds its list empty, the second when ShowAppOpenAd finds no ad ready, provided their flags
  // are on.
  if (showBanner) LoadSmallBanner();
  if (showMedBanner) LoadMediumBanner();
  if (showInsterstitial) LoadInterstitial();
  if (showRewarded) LoadRewardedVideo();
  DebugLog("Advertising SDK initialized.");
}

void AdManager::StartAnalytics() {
  if (IsAnalyticsStarted) return;
  // Latched before the check starts, so a second call does nothing, whatever the first one
  // reported.
  IsAnalyticsStarted = true;
  bz::analytics::Analytics::checkAndFixDependencies([](bz::analytics::DependencyStatus s) {
    if (s == bz::analytics::DependencyStatus::Available) bz::log("Analytics service initialized.");
    else bz::logError(std::string("Analytics service is not available: dependency status ") + bz::analytics::dependencyStatusName(s));
  });
}

bool AdManager::IsInitialized() const { return isAdInit; }

bool AdManager::IsInternetAvailable() const {
  return bz::App::internetReachability() != bz::NetworkReachability::NotReachable;
}

// ---- delayed call and consent -----------------------------------------------------------------
bz::Routine AdManager::Delayed(std::function<void()> action, float delayTime) {
  co_await bz::WaitForSeconds(delayTime);
  if (action) action();
}

void AdManager::CallAfterDelay(std::function<void()> action, float delayTime) {
  startCoroutine(Delayed(std::move(action), delayTime));
}

// The consent choice in the preference store: 1 given, 0 refused; absent counts as given.
namespace {
constexpr const char* kGDPRKey = "GDPR";
constexpr int kGDPRAbsent = 1;
}  // namespace

void AdManager::SetGDPRConsent(bool consent) {
  // Without a network the call ends before the store is written, so the earlier choice, or the
  // default of 1, stays in force.
  if (!IsInternetAvailable()) return;
  bz::Prefs::setInt(kGDPRKey, consent ? 1 : 0);
  if (IsGDPRConsentGiven()) {
    bz::ads::MediationConsent::setMetaData("privacy.consent", true);
    bz::ads::MediationConsent::setMetaData("gdpr.consent", true);
  }
}

bool AdManager::IsGDPRConsentGiven() const { return bz::Prefs::getInt(kGDPRKey, kGDPRAbsent) == 1; }

// ---- app-open ad --------------------------------------------------------------------------------
void AdManager::LoadAppOpenAd() {
  if (!isAdInit || !IsInternetAvailable()) return;
  // The new object sends its request before it replaces the old one. The assignment then destroys
  // the old object and its ad, and a load still pending there finds its token expired and ends
  // without effect.
  auto next = std::make_unique<AppOpenObject>(appOpenID);
  next->RequestAppOpenAd();
  appOpen = std::move(next);
}

bool AdManager::IsAppOpenAvailable() const { return isAdInit && IsInternetAvailable() && appOpen && appOpen->CanShow(); }

void AdManager::ShowAppOpenAd() {
  if (!isAdInit || !IsInternetAvailable()) return;
  // With no ad ready the call at most starts a load. Nothing shows that ad when it arrives, so a
  // later call is needed.
  if (IsAppOpenAvailable()) appOpen->Show();
  else if (showAppOpen) LoadAppOpenAd();
}

void AdManager::ShowAppOpenDelay() { ShowAppOpenAd(); }

// ---- load routines ------------------------------------------------------------------------------
template <class W>
bz::Routine AdManager::RunLoad(std::vector<std::string>& ids, std::vector<std::unique_ptr<W>>& list, bool& running,
                               BannerAdType type) {
  if (!isAdInit || !IsInternetAvailable()) co_await bz::NextFrame();
  // Lowered again at both ways out below; an exit that left it set would block this format's Load
  // call for good.
  running = true;
  // With wrappers in the list, position i of the list and of the id array go together: loaded
  // positions are passed over, and so are positions the id array has no id for.
  const bool fresh = list.empty();
  // With an empty list the ids are tried in order until one loads: for ids a, b, c where a fails
  // and b loads, the list becomes [b] and c isn't requested.
  for (size_t i = 0; fresh ? i < ids.size() : i < list.size(); ++i) {
    // Take a list of two, the first not loaded and the second loaded, and three ids: position 0 is
    // requested with a new wrapper, position 1 is passed over, and position 2 is never reached
    // because the loop ends at the list's size.
    if (!fresh && (list[i]->IsLoaded() || i >= ids.size())) continue;
    auto w = std::make_unique<W>();
    Setup(*w, ids[i], type);
    Request(*w);
    // w keeps the wrapper alive inside the suspended coroutine, so the raw pointer holds for the
    // whole wait. A wrapper that failed is freed when this pass ends.
    W* raw = w.get();
    co_await bz::WaitUntil([raw] { return LoadingDone(*raw); });
    // Loading done covers failure as well as success, so IsLoaded decides between keeping the
    // wrapper and trying the next id.
    if (raw->IsLoaded()) {
      // One success ends the run. The loop's bound can be the size of the list that has just
      // grown, another reason to leave at once.
      list.push_back(std::move(w));
      running = false;
      co_return;
    }
  }
  running = false;
}

// These five functions aren't coroutines themselves but hand back the one RunLoad creates. It
// keeps references to the ids, list and flag while suspended, so they have to be members of the
// manager; a local vector would dangle.
bz::Routine AdManager::_LoadSmallBanner() { return RunLoad(arrayOfBannerID, arrayOfBanners, isBannerRoutineRunning, BannerAdType::BANNER); }
bz::Routine AdManager::_LoadSmallBanner_1() {
  return RunLoad(arrayOfBannerID_1, arrayOfBanners_1, isBanner_1RoutineRunning, BannerAdType::BANNER_1);
}
bz::Routine AdManager::_LoadMediumBanner() {
  return RunLoad(arrayOfMediumBannerID, arrayOfMediumBanner, isBannerMediumRoutineRunning, BannerAdType::MEDIUM_RECTANGLE);
}
bz::Routine AdManager::_LoadInterstitial() {
  return RunLoad(arrayOfInterstitialID, arrayOfInititials, isInterstitialRoutineRunning, BannerAdType::BANNER);
}
bz::Routine AdManager::_LoadRewardedVideo() {
  return RunLoad(arrayOfRewardedVideoID, arrayOfRewardedVideo, isRewardedRoutineRunning, BannerAdType::BANNER);
}

void AdManager::LoadSmallBanner() {
  // As in the four calls below, a request for a format that is switched off or marked as loading
  // is dropped, not queued.
  if (!isBannerRoutineRunning && showBanner) startCoroutine(_LoadSmallBanner());
}
void AdManager::LoadSmallBanner_1() {
  if (!isBanner_1RoutineRunning && showBanner1) startCoroutine(_LoadSmallBanner_1());
}
void AdManager::LoadMediumBanner() {
  if (!isBannerMediumRoutineRunning && showMedBanner) startCoroutine(_LoadMediumBanner());
}
void AdManager::LoadInterstitial() {
  if (!isInterstitialRoutineRunning && showInsterstitial) startCoroutine(_LoadInterstitial());
}
void AdManager::LoadRewardedVideo() {
  if (!isRewardedRoutineRunning && showRewarded) startCoroutine(_LoadRewardedVideo());
}

// ---- show operations ----------------------------------------------------------------------------
std::vector<std::unique_ptr<BannerObject>>* AdManager::BannerList(BannerAdType type) {
  // SMART_BANNER has no list of its own, so it and unknown values give null, on which ShowBanner
  // and HideBanner return.
  switch (type) {
    case BannerAdType::BANNER: return &arrayOfBanners;
    case BannerAdType::BANNER_1: return &arrayOfBanners_1;
    case BannerAdType::MEDIUM_RECTANGLE: return &arrayOfMediumBanner;
    default: return nullptr;
  }
}

void AdManager::ShowBanner(BannerAdType type, BannerAdPosition position) {
  if (!isAdInit || !IsInternetAvailable()) return;
  auto* list = BannerList(type);
  if (!list) return;
  // Nothing is shown by this call; a load is scheduled for one second later. The default case
  // stands for MEDIUM_RECTANGLE, since BannerList has already turned the other types away.
  if (list->empty()) {
    switch (type) {
      case BannerAdType::BANNER: CallAfterDelay([this] { LoadSmallBanner(); }, 1.0f); break;
      case BannerAdType::BANNER_1: CallAfterDelay([this] { LoadSmallBanner_1(); }, 1.0f); break;
      default: CallAfterDelay([this] { LoadMediumBanner(); }, 1.0f); break;
    }
    return;
  }
  // Takes the first loaded banner not yet on screen: with [shown, hidden] the second appears and
  // the first stays up. If none qualifies, nothing changes.
  for (auto& b : *list) {
    if (b->IsLoaded() && !b->IsShowing()) {
      b->Show(position);
      return;
    }
  }
}

void AdManager::HideBanner(BannerAdType type) {
  if (!isAdInit) return;
  auto* list = BannerList(type);
  if (!list) return;
  // Hides each shown banner of the type, not just the latest. They stay in the list, still loaded,
  // so ShowBanner can bring them back without a request.
  for (auto& b : *list)
    if (b->bannerView && b->isBannerShown) b->Hide();
}

// A banner already on screen counts as available too, so true doesn't promise that ShowBanner
// finds a free one.
bool AdManager::IsBannerAvailable() const { return isAdInit && IsInternetAvailable() && AnyLoaded(arrayOfBanners); }
bool AdManager::IsBannerAvailable_1() const { return isAdInit && IsInternetAvailable() && AnyLoaded(arrayOfBanners_1); }
bool AdManager::IsMediumBannerAvailable() const { return isAdInit && IsInternetAvailable() && AnyLoaded(arrayOfMediumBanner); }

void AdManager::ShowInterstitial() {
  if (!isAdInit || !IsInternetAvailable()) return;
  if (arrayOfInititials.empty()) {
    CallAfterDelay([this] { LoadInterstitial(); }, 1.0f);
    return;
  }
  for (auto it = arrayOfInititials.begin(); it != arrayOfInititials.end(); ++it) {
    if (!(*it)->IsLoaded()) continue;
    (*it)->Show();
    // Moving the pointer changes the owner, not the wrapper's address, so the ad on screen is
    // undisturbed. The move leaves a null slot, which has to be erased before IsLoaded is called
    // on this list again. The erase invalidates the iterator, hence the return.
    shownInterstitials.push_back(std::move(*it));
    arrayOfInititials.erase(it);
    return;
  }
}

void AdManager::ShowInterstitial(bool isShowLoading) {
  if (!isShowLoading) {
    ShowInterstitial();
    return;
  }
  // Checked before the overlay goes up, so the player doesn't wait for an ad that isn't there. The
  // ad itself follows when the overlay is disabled.
  if (!isInterstitialAvailable()) return;
  if (adLoadingHandlerObj) bz::instantiate(*adLoadingHandlerObj);
  else AdLoadingHandler::CreateOverlay();
}

bool AdManager::isInterstitialAvailable() const { return isAdInit && IsInternetAvailable() && AnyLoaded(arrayOfInititials); }

void AdManager::ShowRewardBasedVideo(std::function<void()> rc) {
  // Where no video is shown, here or further down, rc is neither called nor kept; a caller that
  // depends on it should test isRewardedVideoAvailable first.
  if (!isAdInit || !IsInternetAvailable()) return;
  if (arrayOfRewardedVideo.empty()) {
    CallAfterDelay([this] { LoadRewardedVideo(); }, 1.0f);
    return;
  }
  for (auto it = arrayOfRewardedVideo.begin(); it != arrayOfRewardedVideo.end(); ++it) {
    if (!(*it)->IsLoaded()) continue;
    (*it)->Show(std::move(rc));
    shownRewardedVideos.push_back(std::move(*it));
    arrayOfRewardedVideo.erase(it);
    return;
  }
}

bool AdManager::isRewardedVideoAvailable() const { return isAdInit && IsInternetAvailable() && AnyLoaded(arrayOfRewardedVideo); }

// ---- dump ---------------------------------------------------------------------------------------
namespace {
template <class W> nlohmann::json ListDump(const std::vector<std::unique_ptr<W>>& list) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& w : list) {
    nlohmann::json e = {{"advertisementID", w->advertisementID}, {"loaded", w->IsLoaded()}};
    // A compile-time branch, so the other wrapper types don't need an IsShowing method.
    if constexpr (std::is_same_v<W, BannerObject>) e["shown"] = w->IsShowing();
    a.push_back(std::move(e));
  }
  return a;
}

struct ManagerDump {
  ManagerDump() {
    // Registered by the constructor of a global, before a manager exists. The lambda therefore
    // looks the manager up at each dump and gives JSON null when there is none.
    bz::DumpSections::add("adManager", []() -> nlohmann::json {
      AdManager* m = AdManager::instance;
      if (!m) return nullptr;
      // "showing" counts full-screen ads not yet released by Update: one interstitial and two
      // videos give 3.
      return {{"object", m->gameObject()->path()},
              {"isAdInit", m->isAdInit},
              {"InitializationCalled", m->InitializationCalled},
              {"IsAnalyticsStarted", m->IsAnalyticsStarted},
              {"GDPRConsentGiven", m->IsGDPRConsentGiven()},
              {"arrayOfBanners", ListDump(m->arrayOfBanners)},
              {"arrayOfBanners_1", ListDump(m->arrayOfBanners_1)},
              {"arrayOfMediumBanner", ListDump(m->arrayOfMediumBanner)},
              {"arrayOfInititials", ListDump(m->arrayOfInititials)},
              {"arrayOfRewardedVideo", ListDump(m->arrayOfRewardedVideo)},
              {"isBannerRoutineRunning", m->isBannerRoutineRunning},
              {"isBanner_1RoutineRunning", m->isBanner_1RoutineRunning},
              {"isBannerMediumRoutineRunning", m->isBannerMediumRoutineRunning},
              {"isInterstitialRoutineRunning", m->isInterstitialRoutineRunning},
              {"isRewardedRoutineRunning", m->isRewardedRoutineRunning},
              {"showing", m->shownInterstitials.size() + m->shownRewardedVideos.size()}};
    });
  }
} gManagerDump;
}  // namespace

}  // namespace Vantrel

using Vantrel::AdManager;
BZ_COMPONENT_NAMED(AdManager, "Vantrel.AdManager") {
  t.field("isDirectedForChildren", &AdManager::isDirectedForChildren);
  t.field("android_AppID", &AdManager::android_AppID);
  t.field("Android_appOpenID", &AdManager::Android_appOpenID);
  t.field("Android_arrayOfBannerID", &AdManager::Android_arrayOfBannerID);
  t.field("Android_arrayOfBannerID_1", &AdManager::Android_arrayOfBannerID_1);
  t.field("Android_arrayOfMediumBannerID", &AdManager::Android_arrayOfMediumBannerID);
  t.field("Android_arrayOfInterstitialID", &AdManager::Android_arrayOfInterstitialID);
  t.field("Android_arrayOfRewardedVideoID", &AdManager::Android_arrayOfRewardedVideoID);
  t.field("iOS_AppID", &AdManager::iOS_AppID);
  t.field("iOS_appOpenID", &AdManager::iOS_appOpenID);
  t.field("iOS_arrayOfBannerID", &AdManager::iOS_arrayOfBannerID);
  t.field("iOS_arrayOfBannerID_1", &AdManager::iOS_arrayOfBannerID_1);
  t.field("iOS_arrayOfMediumBannerID", &AdManager::iOS_arrayOfMediumBannerID);
  t.field("iOS_arrayOfInterstitialID", &AdManager::iOS_arrayOfInterstitialID);
  t.field("iOS_arrayOfRewardedVideoID", &AdManager::iOS_arrayOfRewardedVideoID);
  t.field("IS_DEBUG_ALLOWED", &AdManager::IS_DEBUG_ALLOWED);
  t.field("isAdInit", &AdManager::isAdInit);
  t.field("InitializationCalled", &AdManager::InitializationCalled);
  t.field("IsAnalyticsStarted", &AdManager::IsAnalyticsStarted);
  t.field("showBanner", &AdManager::showBanner);
  t.field("showBanner1", &AdManager::showBanner1);
  t.field("showMedBanner", &AdManager::showMedBanner);
  t.field("showInsterstitial", &AdManager::showInsterstitial);
  t.field("showRewarded", &AdManager::showRewarded);
  t.field("showAppOpen", &AdManager::showAppOpen);
  t.field("adLoadingHandlerObj", &AdManager::adLoadingHandlerObj);
  // Values loaded into the active id fields don't last: Awake overwrites them from the platform's
  // own fields.
  t.field("appID", &AdManager::appID);
  t.field("appOpenID", &AdManager::appOpenID);
  t.field("arrayOfBannerID", &AdManager::arrayOfBannerID);
  t.field("arrayOfBannerID_1", &AdManager::arrayOfBannerID_1);
  t.field("arrayOfMediumBannerID", &AdManager::arrayOfMediumBannerID);
  t.field("arrayOfInterstitialID", &AdManager::arrayOfInterstitialID);
  t.field("arrayOfRewardedVideoID", &AdManager::arrayOfRewardedVideoID);
  t.field("isBannerRoutineRunning", &AdManager::isBannerRoutineRunning);
  t.field("isBanner_1RoutineRunning", &AdManager::isBanner_1RoutineRunning);
  t.field("isBannerMediumRoutineRunning", &AdManager::isBannerMediumRoutineRunning);
  t.field("isInterstitialRoutineRunning", &AdManager::isInterstitialRoutineRunning);
  t.field("isRewardedRoutineRunning", &AdManager::isRewardedRoutineRunning);
  t.op("InitializeAdSdk", &AdManager::InitializeAdSdk);
  t.op("SetGDPRConsent", &AdManager::SetGDPRConsent);
  t.op("LoadAppOpenAd", &AdManager::LoadAppOpenAd);
  t.op("ShowAppOpenAd", &AdManager::ShowAppOpenAd);
  t.op("ShowAppOpenDelay", &AdManager::ShowAppOpenDelay);
  // The cast picks the bool overload; the name alone would be ambiguous.
  t.op("ShowInterstitial", static_cast<void (AdManager::*)(bool)>(&AdManager::ShowInterstitial));
  // Registered through the variant without parameters, because a caller by name has no
  // std::function to pass.
  t.op("ShowRewardBasedVideo", &AdManager::ShowRewardBasedVideoWithoutAction);
  t.op("LoadSmallBanner", &AdManager::LoadSmallBanner);
  t.op("LoadSmallBanner_1", &AdManager::LoadSmallBanner_1);
  t.op("LoadMediumBanner", &AdManager::LoadMediumBanner);
  t.op("LoadInterstitial", &AdManager::LoadInterstitial);
  t.op("LoadRewardedVideo", &AdManager::LoadRewardedVideo);
}
