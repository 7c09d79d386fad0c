/*
 * Drives the ad manager against the simulated network for interstitials, banners and rewarded
 * videos, checking which ids are asked, what is on screen and when the next load starts. A test
 * sets its ad switches, gets a manager from readyManager, which runs one second so that the loads
 * begun at start are finished, then shows or hides ads and steps frames at 60 per second. Results
 * are read from the manager's lists, the network's history, the overlays in the world and the log.
 * Timings lean on the fixture's defaults of 0.1 s to load and 1 s per full-screen ad.
 */
#include <gtest/gtest.h>

#include "ad_fixture.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

using namespace bz;
using Vantrel::AdManager;
using Vantrel::BannerAdPosition;
using Vantrel::BannerAdType;

// Several ids serve one place in the list: when I-A is refused the load goes on to I-B, so the
// list ends up with a single wrapper, and each id has been asked once.
TEST_F(AdTest, FirstIdFailsSecondFillsAndTheListGetsTheSecond) {
  set("ads.I-A.fill", "false");
  AdManager* m = readyManager({.interstitial = {"I-A", "I-B"}});
  ASSERT_EQ(m->arrayOfInititials.size(), 1u);
  EXPECT_EQ(m->arrayOfInititials[0]->advertisementID, "I-B");
  EXPECT_FALSE(m->isInterstitialRoutineRunning);
  EXPECT_EQ(requestsOf("I-A"), 1u);
  EXPECT_EQ(requestsOf("I-B"), 1u);
  EXPECT_TRUE(Log::contains("[error] Interstitial ad failed to load an ad with error : Code: 3, Message: No fill."));
}

TEST_F(AdTest, FirstIdThatFillsWinsAndLaterIdsAreNotAsked) {
  // R-A fills under the default switches, so the search ends there and R-B gets no request.
  AdManager* m = readyManager({.rewarded = {"R-A", "R-B"}});
  ASSERT_EQ(m->arrayOfRewardedVideo.size(), 1u);
  EXPECT_EQ(m->arrayOfRewardedVideo[0]->advertisementID, "R-A");
  EXPECT_EQ(requestsOf("R-B"), 0u);
}

TEST_F(AdTest, BothIdsFailingEndsTheRoutineAndAShowStartsTheNextOneSecondLater) {
  set("ads.I-A.fill", "false");
  set("ads.I-B.fill", "false");
  AdManager* m = readyManager({.interstitial = {"I-A", "I-B"}});
  EXPECT_TRUE(m->arrayOfInititials.empty());
  EXPECT_FALSE(m->isInterstitialRoutineRunning);
  seconds(3.0f);
  EXPECT_EQ(requestsOf("I-A"), 1u);   // nothing retries by itself

  m->ShowInterstitial();
  // 59 frames stay just under one second, so the delayed load has not begun. Two more make 61,
  // past the mark, and the count goes from 1 to 2.
  frames(59);
  EXPECT_EQ(requestsOf("I-A"), 1u);
  frames(2);
  EXPECT_EQ(requestsOf("I-A"), 2u);
}

// An empty answer without an error is handled like a refusal: it is logged and the search moves on
// to R-B.
TEST_F(AdTest, AnAdThatCompletesWithNeitherAdNorErrorCountsAsNotLoaded) {
  set("ads.R-A.empty", "true");
  AdManager* m = readyManager({.rewarded = {"R-A", "R-B"}});
  EXPECT_TRUE(Log::contains("[error] Unexpected error: Rewarded load event fired with null ad and null error."));
  ASSERT_EQ(m->arrayOfRewardedVideo.size(), 1u);
  EXPECT_EQ(m->arrayOfRewardedVideo[0]->advertisementID, "R-B");
}

// Unlike the plain show, which queues a load when the list is empty, a show with the loading
// overlay does nothing at all. Three seconds are long enough for either an overlay or a delayed
// load to have appeared.
TEST_F(AdTest, ShowWithLoadingAndNothingLoadedPutsUpNoOverlayAndStartsNoLoad) {
  set("ads.I-A.fill", "false");
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  m->ShowInterstitial(true);
  seconds(3.0f);
  EXPECT_EQ(World::get().findByPath("AdLoading"), nullptr);
  EXPECT_EQ(requestsOf("I-A"), 1u);
}

TEST_F(AdTest, TwoShowsWithOneInterstitialShowItOnceThenAskForALoadOneSecondLater) {
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  ASSERT_TRUE(m->isInterstitialAvailable());
  set("ads.default.duration", "30");   // keeps the next one on screen long enough to look at
  m->ShowInterstitial();
  // The wrapper leaves the list within the show call itself, so the second call finds the list
  // empty and queues a load instead of showing anything.
  EXPECT_TRUE(m->arrayOfInititials.empty());
  m->ShowInterstitial();
  frames(1);
  EXPECT_NE(overlay("AdInterstitial"), nullptr);
  EXPECT_EQ(ads::AdNetwork::get().historyOf("show", "I-A").size(), 1u);
  EXPECT_EQ(requestsOf("I-A"), 1u);
  // The one frame above and these 63 pass the one-second delay, so the load queued by the second
  // show has been requested.
  seconds(1.05f);
  EXPECT_EQ(requestsOf("I-A"), 2u);
}

TEST_F(AdTest, ClosingAnInterstitialLoadsTheNextAndTheShownWrapperIsLetGo) {
  set("ads.I-A.viewer", "none");
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  m->ShowInterstitial();
  // 90 frames outlast the 1 s ad, so it may be closed, but with this viewer setting it stays up
  // until the test closes it.
  seconds(1.5f);
  ASSERT_NE(overlay("AdInterstitial"), nullptr);   // nobody pressed close
  EXPECT_EQ(m->shownInterstitials.size(), 1u);
  // This pointer is borrowed from the wrapper in shownInterstitials. The list is emptied after the
  // close, so the pointer must not be used beyond the frames that follow it.
  auto* ad = m->shownInterstitials[0]->interstitial.get();
  ASSERT_TRUE(ad->closeAllowed());
  ad->close();
  // Half a second covers the 0.1 s latency, so the replacement is not only requested but ready.
  seconds(0.5f);
  EXPECT_EQ(overlay("AdInterstitial"), nullptr);
  EXPECT_TRUE(Log::contains("Interstitial ad full screen content closed."));
  EXPECT_TRUE(m->shownInterstitials.empty());
  EXPECT_EQ(requestsOf("I-A"), 2u);
  EXPECT_TRUE(m->isInterstitialAvailable());
}

// A failed open is not treated as a close: a close would load the next ad, while here the request
// count stays at 1. The wrapper is let go all the same.
TEST_F(AdTest, AFailedOpenIsLoggedAndLoadsNothing) {
  set("ads.I-A.show_fails", "true");
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  m->ShowInterstitial();
  seconds(1.0f);
  EXPECT_TRUE(Log::contains("[error] Interstitial ad failed to open full screen content with error : "));
  EXPECT_EQ(requestsOf("I-A"), 1u);
  EXPECT_TRUE(m->shownInterstitials.empty());
}

// An expired ad is a different case from an empty list: the show neither displays it nor queues a
// load. The two seconds after the show would be enough to see a load delayed by one second.
TEST_F(AdTest, ExpiredInterstitialsAreNotShownAndStartNoLoad) {
  set("ads.I-A.expires_after", "2");
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  seconds(2.5f);
  EXPECT_FALSE(m->isInterstitialAvailable());
  m->ShowInterstitial();
  seconds(2.0f);
  EXPECT_EQ(ads::AdNetwork::get().historyOf("show").size(), 0u);
  EXPECT_EQ(requestsOf("I-A"), 1u);
}

// ---- banners ------------------------------------------------------------------------------------
namespace {
// Gives the strip's screen rectangle as x, y, width and height, with y measured from the bottom
// edge. Layout is run first so that a position changed in the same frame already counts. The strip
// is the first child of the view's root object, so the banner needs a view before this is called.
Vec4 stripRect(Vantrel::BannerObject& b) {
  GameObject* root = b.bannerView->viewObject();
  World::get().system<UiSystem>()->layout();
  return root->transform().children()[0]->gameObject()->getComponent<RectTransform>()->screenRect();
}
// A missing view object and an inactive one both count as not drawn.
bool drawn(Vantrel::BannerObject& b) {
  GameObject* root = b.bannerView->viewObject();
  return root && root->activeInHierarchy();
}
}  // namespace

TEST_F(AdTest, BannersLoadOffScreenAndAreShownHiddenAndReshownAtANewPosition) {
  // The size is fixed because the expected positions depend on it: a 320 wide strip centred on
  // 1280 starts at x = 480, and 480 + 160 = 640.
  App::setScreenSize(1280, 720);
  AdManager* m = readyManager({.banner = {"B"}});
  ASSERT_EQ(m->arrayOfBanners.size(), 1u);
  Vantrel::BannerObject& b = *m->arrayOfBanners[0];
  EXPECT_TRUE(b.IsLoaded());
  EXPECT_FALSE(drawn(b));

  m->ShowBanner(BannerAdType::BANNER, BannerAdPosition::BOTTOM_CENTER);
  EXPECT_TRUE(drawn(b));
  Vec4 r = stripRect(b);
  EXPECT_FLOAT_EQ(r.y, 0.0f);                     // on the bottom edge
  EXPECT_FLOAT_EQ(r.x + r.z * 0.5f, 640.0f);      // centred
  EXPECT_FLOAT_EQ(r.z, 320.0f);

  // Already shown: a second request finds no hidden banner and changes nothing.
  m->ShowBanner(BannerAdType::BANNER, BannerAdPosition::TOP_RIGHT);
  EXPECT_FLOAT_EQ(stripRect(b).y, 0.0f);

  m->HideBanner(BannerAdType::BANNER);
  EXPECT_FALSE(drawn(b));
  EXPECT_FALSE(b.IsShowing());

  m->ShowBanner(BannerAdType::BANNER, BannerAdPosition::TOP_LEFT);
  EXPECT_TRUE(drawn(b));
  r = stripRect(b);
  EXPECT_FLOAT_EQ(r.x, 0.0f);
  // Lower edge plus height reaches the screen height, so the strip touches the top.
  EXPECT_FLOAT_EQ(r.y + r.w, 720.0f);
  frames(2);
  EXPECT_TRUE(Log::contains("Banner view recorded an impression."));
  EXPECT_TRUE(Log::contains("Banner view paid 1200 USD."));
}

TEST_F(AdTest, SmartBannerRequestsAreIgnored) {
  AdManager* m = readyManager({.banner = {"B"}});
  m->ShowBanner(BannerAdType::BANNER, BannerAdPosition::TOP_CENTER);
  // Counted once the normal banner is up, so an entry added by the two calls below, or in the two
  // seconds after them, would show up as a difference.
  const size_t before = ads::AdNetwork::get().history().size();
  m->ShowBanner(BannerAdType::SMART_BANNER, BannerAdPosition::BOTTOM_CENTER);
  m->HideBanner(BannerAdType::SMART_BANNER);
  seconds(2.0f);
  EXPECT_TRUE(m->arrayOfBanners[0]->IsShowing());
  EXPECT_EQ(ads::AdNetwork::get().history().size(), before);   // no request, no load, no hide
}

// This slot is not loaded at start, so the first show finds nothing and queues a load. The banner
// that arrives stays hidden, and it takes a second show to display it.
TEST_F(AdTest, SecondBannerSlotLoadsOneSecondAfterAShowAndTheNextShowShowsIt) {
  AdManager* m = readyManager({.banner1 = {"B1"}});
  m->ShowBanner(BannerAdType::BANNER_1, BannerAdPosition::TOP_CENTER);
  frames(59);
  EXPECT_EQ(requestsOf("B1"), 0u);
  // 59 + 30 = 89 frames cover the one-second delay and the 0.1 s latency, together 66 frames.
  seconds(0.5f);
  EXPECT_EQ(requestsOf("B1"), 1u);
  ASSERT_TRUE(m->IsBannerAvailable_1());
  EXPECT_FALSE(m->arrayOfBanners_1[0]->IsShowing());
  m->ShowBanner(BannerAdType::BANNER_1, BannerAdPosition::TOP_CENTER);
  EXPECT_TRUE(m->arrayOfBanners_1[0]->IsShowing());
}

TEST_F(AdTest, HidingWorksOfflineButShowingDoesNot) {
  AdManager* m = readyManager({.banner = {"B"}});
  m->ShowBanner(BannerAdType::BANNER, BannerAdPosition::TOP_CENTER);
  network(false);
  m->HideBanner(BannerAdType::BANNER);
  EXPECT_FALSE(m->arrayOfBanners[0]->IsShowing());
  m->ShowBanner(BannerAdType::BANNER, BannerAdPosition::TOP_CENTER);
  EXPECT_FALSE(m->arrayOfBanners[0]->IsShowing());
  // The banner is still in the list, as the line above reads it, so it is the missing network that
  // makes it unavailable.
  EXPECT_FALSE(m->IsBannerAvailable());
}

TEST_F(AdTest, ListPositionsWithoutAnIdAreSkipped) {
  set("ads.B.fill", "false");
  AdManager* m = readyManager({.banner = {"B"}});
  ASSERT_TRUE(m->arrayOfBanners.empty());
  // Two wrappers that never loaded, and one id for them.
  m->arrayOfBanners.push_back(std::make_unique<Vantrel::BannerObject>());
  m->arrayOfBanners.push_back(std::make_unique<Vantrel::BannerObject>());
  m->LoadSmallBanner();
  seconds(1.0f);
  // A position without an id must not hold the routine up: it runs to its end, clears its flag and
  // leaves the unloaded wrappers in place.
  EXPECT_FALSE(m->isBannerRoutineRunning);
  EXPECT_EQ(requestsOf("B"), 2u);   // position 0 tried B again; position 1 had no id
  EXPECT_EQ(m->arrayOfBanners.size(), 2u);
}

TEST_F(AdTest, LoadedWrappersAreNotReplacedByALaterRun) {
  AdManager* m = readyManager({.banner = {"B", "B2"}});
  ASSERT_EQ(m->arrayOfBanners.size(), 1u);
  // The later run finds a loaded wrapper in the only position, so it neither asks for B again nor
  // adds one for B2.
  m->LoadSmallBanner();
  seconds(1.0f);
  EXPECT_EQ(m->arrayOfBanners.size(), 1u);
  EXPECT_EQ(requestsOf("B"), 1u);
}

// ---- rewarded videos ----------------------------------------------------------------------------
// The completion action runs once when the video was watched to its reward, never when it was
// given up, whatever the order of the reward and paid events.
struct RewardCase {
  const char* name;
  const char* paidAt;
  const char* viewer;
  bool withAction;
  // Counts calls of the action passed to the show, so the case without an action expects 0
  // although its video is watched.
  int expectedRuns;
  // GoogleTest finds this function through its argument type and prints the case's name instead of
  // its raw bytes.
  friend void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
};
class RewardedTest : public AdTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedTest, CompletionActionRunsOnlyForAnEarnedReward) {
  const RewardCase& c = GetParam();
  set("ads.R.paid_at", c.paidAt);
  set("ads.R.viewer", c.viewer);
  set("ads.R.gives_up_after", "0.3");
  AdManager* m = readyManager({.rewarded = {"R"}});
  ASSERT_TRUE(m->isRewardedVideoAvailable());
  int runs = 0;
  if (c.withAction) m->ShowRewardBasedVideo([&] { ++runs; });
  else m->ShowRewardBasedVideo();
  // The video leaves the list within the show call, before a single frame has run.
  EXPECT_FALSE(m->isRewardedVideoAvailable());
  // Long enough for the 1 s video, or for giving up after 0.3 s, and then for the reload.
  seconds(3.0f);
  EXPECT_EQ(overlay("AdRewarded"), nullptr);
  EXPECT_EQ(runs, c.expectedRuns);
  // The reward line depends on the viewer alone, so it is expected even when no action was passed.
  EXPECT_EQ(Log::contains("Rewarded ad granted a reward: 1 reward"), std::string(c.viewer) == "watch");
  // The paid event reloads, so another video is ready afterwards either way.
  EXPECT_EQ(requestsOf("R"), 2u);
  EXPECT_TRUE(m->isRewardedVideoAvailable());
  EXPECT_TRUE(m->shownRewardedVideos.empty());
}
// Three moments for the paid event, each with a watched and a given-up video, make six cases; the
// seventh leaves out the action. The last argument turns the case name into the test name, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Orders, RewardedTest,
    ::testing::Values(RewardCase{"WatchedPaidBeforeReward", "open", "watch", true, 1},
                      RewardCase{"WatchedPaidWithReward", "reward", "watch", true, 1},
                      RewardCase{"WatchedPaidAfterClose", "close", "watch", true, 1},
                      RewardCase{"GivenUpPaidAtOpen", "open", "early", true, 0},
                      RewardCase{"GivenUpPaidOnLeaving", "reward", "early", true, 0},
                      RewardCase{"GivenUpPaidAfterClose", "close", "early", true, 0},
                      RewardCase{"WatchedWithoutAction", "reward", "watch", false, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdTest, AnActionThatShowsAnotherVideoStillRunsOnlyOnce) {
  AdManager* m = readyManager({.rewarded = {"R"}});
  int runs = 0;
  m->ShowRewardBasedVideo([&] {
    ++runs;
    // Called from inside the first video's action. If that action were kept after running, the
    // second video's reward would call it again and runs would reach 2.
    AdManager::instance->ShowRewardBasedVideo();   // the next one, without an action
  });
  seconds(6.0f);
  EXPECT_EQ(runs, 1);
  EXPECT_GE(ads::AdNetwork::get().historyOf("show", "R").size(), 2u);
}

// A failed open must not pass for a finished video, so the action is still uncalled after three
// seconds.
TEST_F(AdTest, ARewardedVideoThatCannotBeShownRunsNothingAndTellsNobody) {
  set("ads.R.show_fails", "true");
  AdManager* m = readyManager({.rewarded = {"R"}});
  int runs = 0;
  m->ShowRewardBasedVideo([&] { ++runs; });
  seconds(3.0f);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(Log::contains("[error] Rewarded ad failed to open full screen content with error : "));
}

TEST_F(AdTest, ShowingARewardedVideoWithAnEmptyListAsksForALoadAndShowsNothing) {
  set("ads.R.fill", "false");
  AdManager* m = readyManager({.rewarded = {"R"}});
  int runs = 0;
  m->ShowRewardBasedVideo([&] { ++runs; });
  seconds(1.2f);
  // One request comes from the start and one from the show on the empty list, sent a second later;
  // 1.2 s is 72 frames, past that delay.
  EXPECT_EQ(requestsOf("R"), 2u);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ads::AdNetwork::get().historyOf("show").size(), 0u);
}
