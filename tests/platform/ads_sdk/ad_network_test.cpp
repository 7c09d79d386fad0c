/*
 * Checks the ad layer from its settings up to what appears on screen and which callbacks arrive. A
 * test puts "ads.*" settings in place, starts a load or a show, then steps frames by hand, because
 * completions and events are delivered by later frames and not inside the call. The fixture's
 * helpers load an ad, record its events as strings in arrival order and tap controls through the
 * real input path. Settings, the network and the world are global, so the fixture clears them
 * before and after a test, and the frame counts rest on the latency and duration it sets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/ad_overlay.h"
#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/full_screen_ad.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/core/world_fixture.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

using namespace bz;
using namespace bz::ads;

class AdNetworkTest : public WorldTest {
 protected:
  // The 0.5 s latency and 1 s duration are what the tests count frames against: 30 frames to a
  // load, 60 to the end of a countdown. They go in after the clear, which would wipe them. The
  // 1280 by 720 screen is what the hit test at (640, 360) and the banner's right edge at 1280 are
  // worked out from.
  void SetUp() override {
    WorldTest::SetUp();
    Settings::clear();
    resetMobileAds();
    App::setScreenSize(1280, 720);
    Settings::set("ads.default.latency", "0.5");
    Settings::set("ads.default.duration", "1");
  }
  // World objects go first, while the ad state and settings behind them still exist; the base
  // fixture is taken down last, in the reverse of SetUp.
  void TearDown() override {
    World::get().clearAll();
    resetMobileAds();
    Settings::clear();
    WorldTest::TearDown();
  }
  // Turns seconds into whole frames at 60 a second, rounded to the nearest: 0.6 gives 36 frames
  // and 0.5 gives 30.
  static void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }
  // A tap through the real pointer path, as the driver's tap does it.
  static void tap(GameObject* control) {
    // A failed assertion in here leaves only this helper, not the test that called it, though the
    // test is still marked as failed.
    ASSERT_NE(control, nullptr);
    // Layout has to run before the blocker check and the centre point, as a control that has just
    // appeared may not have its final rectangle yet.
    World::get().system<UiSystem>()->layout();
    ASSERT_EQ(World::get().system<UiSystem>()->tapBlocker(control), "");
    const Vec2 p = control->getComponent<RectTransform>()->screenCenter();
    // Press and release get a frame each, so the UI sees the pointer go down and then up on the
    // same control. A tap therefore also moves time on by two frames, which the countdowns feel.
    Input::beginFrame();
    Input::touchDown(7, p);
    World::get().frame(1.0f / 60.0f);
    Input::beginFrame();
    Input::touchUp(7, p);
    World::get().frame(1.0f / 60.0f);
  }
  // A null root gives null instead of a crash, and tap() then reports the missing control as a
  // failed assertion.
  static GameObject* child(GameObject* root, const char* path) {
    return root ? World::get().findByPath(root->path() + "/" + path) : nullptr;
  }
  // Loads one full-screen ad of the given kind and waits for it.
  template <class T> std::shared_ptr<T> loaded(const std::string& id) {
    // The callback writes to this local by reference, so it must have run before the function
    // returns. The 36 frames waited cover the default latency of 30; a test that sets a latency
    // above 0.6 s can't use this helper. A load that fails comes back as null.
    std::shared_ptr<T> ad;
    T::load(id, AdRequest{}, [&](std::shared_ptr<T> a, const AdError*) { ad = a; });
    seconds(0.6f);
    return ad;
  }
  // Wires every event of an ad into `events`, in the order they arrive.
  static void listen(FullScreenAd& ad, std::vector<std::string>& events) {
    ad.onAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad.onAdImpressionRecorded = [&] { events.push_back("impression"); };
    ad.onAdPaid = [&](const AdValue& v) { events.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); };
    ad.onAdClicked = [&] { events.push_back("clicked"); };
    ad.onAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad.onAdFullScreenContentFailed = [&](const AdError& e) { events.push_back("failed: " + e.message); };
  }
};

// ---- configuration --------------------------------------------------------------------------------
struct PrecedenceCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> settings;
  bool fill;
  float latency;
  friend void PrintTo(const PrecedenceCase& c, std::ostream* os) { *os << c.name; }
};
class BehaviourPrecedence : public AdNetworkTest, public ::testing::WithParamInterface<PrecedenceCase> {};

TEST_P(BehaviourPrecedence, FileDefaultsThenUnitThenCommandLineDefaultsThenCommandLineUnit) {
  // The fixture's own ads.default.latency of 0.5 must go, because command-line defaults outrank
  // the file's unit entry and would hide the 3 expected here.
  Settings::clear();
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's file.
  const std::string file = "/tmp/belzora-adnet-" + std::to_string(::getpid()) + ".json";
  std::ofstream(file) << R"({"defaults": {"fill": true, "latency": 2},
                             "units": {"U": {"fill": false, "latency": 3}}})";
  Settings::set("ads.config", file);
  for (auto& [k, v] : GetParam().settings) Settings::set(k, v);
  // Comes after the settings are in place, so the network starts over with ads.config already
  // pointing at the file.
  AdNetwork::get().reset();
  const UnitBehaviour b = AdNetwork::get().behaviourFor("U");
  EXPECT_EQ(b.fill, GetParam().fill);
  EXPECT_FLOAT_EQ(b.latency, GetParam().latency);
  const UnitBehaviour other = AdNetwork::get().behaviourFor("Other");
  // A unit the file doesn't list takes the file's default fill of true, unless the case turns the
  // command-line default off, as CommandLineUnit does.
  EXPECT_TRUE(other.fill || Settings::get("ads.default.fill") == "false");
  std::remove(file.c_str());
}
// The layers settle field by field. In CommandLineDefault the fill becomes true from the command
// line while the latency stays at the file unit's 3, not the file default's 2. In the last case
// "soon" isn't a number, so the 3 beneath it stands.
INSTANTIATE_TEST_SUITE_P(Layers, BehaviourPrecedence,
                         ::testing::Values(PrecedenceCase{"FileUnit", {}, false, 3.0f},
                                           PrecedenceCase{"CommandLineDefault", {{"ads.default.fill", "true"}}, true, 3.0f},
                                           PrecedenceCase{"CommandLineUnit",
                                                          {{"ads.default.fill", "false"}, {"ads.U.fill", "true"}, {"ads.U.latency", "0.25"}},
                                                          true, 0.25f},
                                           PrecedenceCase{"BadValueKeepsLayerBelow", {{"ads.U.latency", "soon"}}, false, 3.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdNetworkTest, AnEmptyUnitIdIsRefusedWhateverTheDefaults) {
  Settings::set("ads.default.fill", "true");
  const UnitBehaviour b = AdNetwork::get().behaviourFor("");
  EXPECT_FALSE(b.fill);
  EXPECT_EQ(b.errorCode, 1);
}

TEST_F(AdNetworkTest, UnknownViewerAndPaidAtFallBackWithAWarning) {
  Settings::set("ads.U.viewer", "robot");
  Settings::set("ads.U.paid_at", "never");
  // Unknown words don't fail the lookup: the unit still gets a usable viewer and payment moment,
  // so an ad loaded with such settings can be shown.
  const UnitBehaviour b = AdNetwork::get().behaviourFor("U");
  EXPECT_EQ(b.viewer, "watch");
  EXPECT_EQ(b.paidAt, "open");
  EXPECT_TRUE(Log::contains("viewer \"robot\""));
}

// ---- delivery on the game thread ------------------------------------------------------------------
TEST_F(AdNetworkTest, LoadCompletionsArriveOnAFrameAfterTheLatencyNeverInsideTheCall) {
  int done = 0;
  // A non-null marker that is never dereferenced. It lets the check below tell "called with a null
  // error" from "never called".
  const AdError* seenError = reinterpret_cast<const AdError*>(1);
  InterstitialAd::load("U", AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, const AdError* e) {
    ++done;
    seenError = e;
    EXPECT_TRUE(ad);
  });
  EXPECT_EQ(done, 0);
  // Half a second is 30 frames: after 29 nothing may have arrived, and the next two step past the
  // due time. The further two seconds show that the completion isn't repeated.
  frames(29);
  EXPECT_EQ(done, 0);
  frames(2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(seenError, nullptr);
  seconds(2.0f);
  EXPECT_EQ(done, 1);
}

// One setting for unit U, and whether the completion should then carry an ad, an error, or
// neither.
struct LoadCase {
  const char* name;
  const char* key;
  const char* value;
  bool ad;
  bool error;
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};
class LoadOutcome : public AdNetworkTest, public ::testing::WithParamInterface<LoadCase> {};
TEST_P(LoadOutcome, CompletesWithAnAdAnErrorOrNeither) {
  const LoadCase& c = GetParam();
  Settings::set(std::string("ads.U.") + c.key, c.value);
  bool gotAd = false, gotError = false;
  int calls = 0;
  RewardedAd::load("U", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, const AdError* e) {
    // The count matters as much as the flags: a callback that never ran would leave both flags
    // false and look just like the BrokenAdapter case.
    ++calls;
    gotAd = bool(ad);
    gotError = e != nullptr;
  });
  seconds(1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(gotAd, c.ad);
  EXPECT_EQ(gotError, c.error);
}
// BrokenAdapter is the case callers tend to forget: the load completes with both pointers null, so
// a missing error does not prove there is an ad.
INSTANTIATE_TEST_SUITE_P(Units, LoadOutcome,
                         ::testing::Values(LoadCase{"Fills", "fill", "true", true, false},
                                           LoadCase{"NoFill", "fill", "false", false, true},
                                           LoadCase{"BrokenAdapter", "empty", "true", false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdNetworkTest, InitialisationReportsEveryAdapterOnceAndLaterCallsStillComplete) {
  const std::string file = "/tmp/belzora-adnet-init-" + std::to_string(::getpid()) + ".json";
  std::ofstream(file) << R"({"init_latency": 0.2, "adapters": {"Alpha": "ready", "Beta": "not_ready"}})";
  Settings::set("ads.config", file);
  AdNetwork::get().reset();
  InitializationStatus got;
  int calls = 0;
  MobileAds::initialize([&](const InitializationStatus& s) { ++calls; got = s; });
  // Asked again while the first start is still pending. Both callbacks must run, yet the network
  // may log just one request.
  MobileAds::initialize([&](const InitializationStatus&) { ++calls; });
  EXPECT_FALSE(MobileAds::initialized());
  // 18 frames, past the 12 that the file's init_latency of 0.2 s takes.
  seconds(0.3f);
  EXPECT_TRUE(MobileAds::initialized());
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(got.adapterStatusMap.size(), 2u);
  EXPECT_EQ(got.adapterStatusMap["Alpha"].initializationState, AdapterState::Ready);
  EXPECT_EQ(got.adapterStatusMap["Beta"].initializationState, AdapterState::NotReady);
  EXPECT_EQ(AdNetwork::get().historyOf("request").size(), 1u);   // one start, however often asked
  std::remove(file.c_str());
}

TEST_F(AdNetworkTest, AppStateNoticesReachSubscribersOnTheNextFrame) {
  std::vector<AppState> seen;
  const int t = AppStateEventNotifier::subscribe([&](AppState s) { seen.push_back(s); });
  AppStateEventNotifier::notify(AppState::Background);
  // The notice is queued, so a subscriber is not called from inside notify(). After unsubscribing,
  // the second notice must leave the list at one entry.
  EXPECT_TRUE(seen.empty());
  frames(1);
  ASSERT_EQ(seen.size(), 1u);
  AppStateEventNotifier::unsubscribe(t);
  AppStateEventNotifier::notify(AppState::Foreground);
  frames(1);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(AppStateEventNotifier::subscriberCount(), 0);
}

// ---- full-screen ads ----------------------------------------------------------------------------
TEST_F(AdNetworkTest, InterstitialCoversTheScreenAndItsCloseControlWorksOnlyAfterTheCountdown) {
  // With viewer "none" nobody acts on the ad, so it stays up until the test taps a control itself.
  Settings::set("ads.U.viewer", "none");
  Settings::set("ads.U.duration", "2");
  auto ad = loaded<InterstitialAd>("U");
  ASSERT_TRUE(ad);
  std::vector<std::string> events;
  listen(*ad, events);
  ad->show();
  // Two frames in, about 1.97 s remain and the label still reads 2, while the close control exists
  // but is inactive.
  frames(2);
  GameObject* root = ad->overlay();
  ASSERT_NE(root, nullptr);
  GameObject* close = child(root, "Body/Close");
  EXPECT_FALSE(close->activeInHierarchy());
  EXPECT_EQ(child(root, "Body/Countdown")->getComponent<Text>()->text, "Close in 2");
  // The ad covers everything: its body takes the centre of the screen.
  EXPECT_EQ(World::get().system<UiSystem>()->hitTest({640, 360})->gameObject(), child(root, "Body"));
  ad->close();   // too early: ignored
  // Takes the ad past its 2 s countdown. Reaching zero only brings up the close control; the ad
  // itself stays until it is tapped.
  seconds(2.0f);
  EXPECT_TRUE(ad->isShowing());
  ASSERT_TRUE(close->activeInHierarchy());
  tap(close);
  // The tap has used two frames already; this one lets the closed event be delivered.
  frames(1);
  EXPECT_FALSE(ad->isShowing());
  // The whole list is compared, so the early close() must have left no event behind. With no
  // paid_at set, the payment falls at opening, right after the impression.
  const std::vector<std::string> want = {"opened", "impression", "paid 1200 USD", "closed"};
  EXPECT_EQ(events, want);
  EXPECT_FALSE(ad->canShowAd());
}

// The value of paid_at and the full event order it should give for a rewarded video watched to its
// end.
struct OrderCase {
  const char* name;
  const char* paidAt;
  std::vector<std::string> events;
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};
class RewardedOrder : public AdNetworkTest, public ::testing::WithParamInterface<OrderCase> {};
TEST_P(RewardedOrder, AWatchedVideoRaisesItsEventsInTheConfiguredOrder) {
  Settings::set("ads.U.paid_at", GetParam().paidAt);
  Settings::set("ads.U.reward_amount", "2");
  Settings::set("ads.U.reward_type", "cutter");
  auto ad = loaded<RewardedAd>("U");
  ASSERT_TRUE(ad);
  std::vector<std::string> events;
  listen(*ad, events);
  // The reward goes into the same list as the other events, so its place among them is checked
  // too. No viewer is set, so the default one watches the 1 s video and closes it within the two
  // seconds run below.
  ad->show([&](const Reward& r) { events.push_back("reward " + r.amountText() + " " + r.type); });
  seconds(2.0f);
  EXPECT_EQ(events, GetParam().events);
}
// Only the payment moves: after the impression, after the reward, or after the close. The other
// four keep their order in all three cases.
INSTANTIATE_TEST_SUITE_P(
    PaidAt, RewardedOrder,
    ::testing::Values(OrderCase{"Open", "open", {"opened", "impression", "paid 1200 USD", "reward 2 cutter", "closed"}},
                      OrderCase{"Reward", "reward", {"opened", "impression", "reward 2 cutter", "paid 1200 USD", "closed"}},
                      OrderCase{"Close", "close", {"opened", "impression", "reward 2 cutter", "closed", "paid 1200 USD"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdNetworkTest, GivingUpARewardedVideoThroughItsControlGrantsNothing) {
  Settings::set("ads.U.viewer", "none");
  Settings::set("ads.U.duration", "3");
  auto ad = loaded<RewardedAd>("U");
  std::vector<std::string> events;
  listen(*ad, events);
  int rewards = 0;
  ad->show([&](const Reward&) { ++rewards; });
  seconds(1.0f);
  // Given up about one second into a three second video. The four seconds that follow run past its
  // natural end, so a reward granted late would be caught.
  tap(child(ad->overlay(), "Body/GiveUp"));
  seconds(4.0f);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(ad->rewardGranted());
  EXPECT_EQ(events.back(), "closed");
  // The payment belongs to the opening by default, so it is raised once even though no reward was
  // earned.
  EXPECT_EQ(std::count(events.begin(), events.end(), "paid 1200 USD"), 1);
}

TEST_F(AdNetworkTest, OnlyOneFullScreenAdAtATimeAndEachOnlyOnce) {
  // Keeps the first ad on screen for the whole test, as no viewer closes it.
  Settings::set("ads.default.viewer", "none");
  auto a = loaded<InterstitialAd>("A");
  auto b = loaded<RewardedAd>("B");
  std::vector<std::string> ea, eb;
  listen(*a, ea);
  listen(*b, eb);
  a->show();
  b->show(nullptr);
  frames(1);
  // The refused ad gets its failure and nothing else, so no opened event comes before it.
  ASSERT_EQ(eb.size(), 1u);
  EXPECT_EQ(eb[0], "failed: Another full screen ad is already showing.");
  // The same ad shown again while it is up: the message is about its being used already, not about
  // the screen being taken, and the refusal leaves the running show alone.
  a->show();
  frames(1);
  EXPECT_EQ(ea.back(), "failed: The ad has already been shown.");
  EXPECT_TRUE(a->isShowing());
}

TEST_F(AdNetworkTest, TheOverlaysLeaveTheTimeScaleAloneAndRunWhilePaused) {
  auto ad = loaded<InterstitialAd>("U");
  // Set after the load, so only the show runs at scale zero. The countdown must therefore follow
  // unscaled time, or the ad could never be closed while the game is paused.
  Time::setTimeScale(0.0f);
  ad->show();
  seconds(1.5f);   // 1 s countdown, then the viewer closes
  EXPECT_FALSE(ad->isShowing());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The time scale is global state, so it is put back for whatever runs next.
  Time::setTimeScale(1.0f);
}

TEST_F(AdNetworkTest, ADestroyedAdRaisesNothingMoreAndTakesItsOverlayAlong) {
  Settings::set("ads.U.viewer", "none");
  auto ad = loaded<InterstitialAd>("U");
  std::vector<std::string> events;
  listen(*ad, events);
  ad->show();
  // The overlay is there as soon as show() returns, while the opened event still waits for a
  // frame. That gap is what destroy() falls into here.
  GameObject* root = ad->overlay();
  ad->destroy();   // before its opened event has been delivered
  frames(2);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(root->isDestroyed() || !root->activeInHierarchy());
  EXPECT_FALSE(ad->canShowAd());
}

TEST_F(AdNetworkTest, AnOverlayClearedFromUnderTheAdIsNoticed) {
  Settings::set("ads.U.viewer", "none");
  auto ad = loaded<InterstitialAd>("U");
  ad->show();
  frames(1);
  // Removes the overlay but not the ad object that refers to it. isShowing() has to notice at
  // once, with no frame in between.
  World::get().clearAll();
  EXPECT_FALSE(ad->isShowing());
  frames(2);   // ticking an ad whose overlay is gone must not touch it
  auto next = loaded<RewardedAd>("V");
  std::vector<std::string> events;
  listen(*next, events);
  next->show(nullptr);
  frames(1);
  EXPECT_EQ(events.front(), "opened");   // the first one no longer blocks the screen
}

// ---- banners ----------------------------------------------------------------------------------------
TEST_F(AdNetworkTest, BannerLoadedWhileHiddenStaysOffScreenUntilShown) {
  // Hidden between the request and its completion, the view must remember that when the ad
  // arrives: loading succeeds, but with nothing visible no impression may count.
  BannerView v("U", AdSize::mediumRectangle(), AdPosition::BottomRight);
  int loadedEvents = 0, impressions = 0;
  v.onBannerAdLoaded = [&] { ++loadedEvents; };
  v.onAdImpressionRecorded = [&] { ++impressions; };
  v.loadAd(AdRequest{});
  v.hide();
  seconds(1.0f);
  ASSERT_EQ(loadedEvents, 1);
  ASSERT_NE(v.viewObject(), nullptr);
  EXPECT_FALSE(v.viewObject()->activeInHierarchy());
  EXPECT_EQ(impressions, 0);
  v.show();
  frames(1);
  EXPECT_EQ(impressions, 1);
  // Brings the rectangle up to date before it is read. It holds x, y, width and height with y
  // rising from the bottom edge, so bottom right means x = 980, y = 0 for the 300 by 250 strip.
  World::get().system<UiSystem>()->layout();
  const Vec4 r = child(v.viewObject(), "Strip")->getComponent<RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(r.x + r.z, 1280.0f);
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_FLOAT_EQ(r.z, 300.0f);
  EXPECT_FLOAT_EQ(r.w, 250.0f);
  v.hide();
  v.show();
  frames(1);
  EXPECT_EQ(impressions, 1);   // one impression per loaded ad
}

TEST_F(AdNetworkTest, ADestroyedBannerDropsItsPendingLoad) {
  int events = 0;
  {
    // The inner scope ends the view with its load still pending, while the counter outside lives
    // on. The 60 frames that follow pass the 30 frame latency, so a completion that was not
    // dropped would show in the count.
    BannerView v("U", AdSize::banner(), AdPosition::Top);
    v.onBannerAdLoaded = [&] { ++events; };
    v.onBannerAdLoadFailed = [&](const AdError&) { ++events; };
    v.loadAd(AdRequest{});
  }
  seconds(1.0f);
  EXPECT_EQ(events, 0);
}

TEST_F(AdNetworkTest, TappingABannerReportsAClick) {
  BannerView v("U", AdSize::banner(), AdPosition::Top);
  int clicks = 0;
  v.onAdClicked = [&] { ++clicks; };
  // No show() call is needed: a banner that wasn't hidden appears when its load completes.
  v.loadAd(AdRequest{});
  seconds(1.0f);
  tap(child(v.viewObject(), "Strip"));
  frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(AdNetworkTest, ConsentMetadataIsKeptPerKeyWithEveryCall) {
  // Two calls for one key: the map keeps the later value, while the call list keeps both entries.
  MediationConsent::setMetaData("gdpr.consent", false);
  MediationConsent::setMetaData("gdpr.consent", true);
  EXPECT_TRUE(MediationConsent::metaData().at("gdpr.consent"));
  EXPECT_EQ(MediationConsent::calls().size(), 2u);
}
