/*
 * The tests drive one AdManager through simulated time and judge it by its flags and by counters
 * kept outside it: ad requests, library start calls, consent calls, stored preferences and log
 * lines. Control runs from a reachable network to the library start, then to its delayed callback,
 * and from there to the first loads. Tests that look at the steps before the callback begin with
 * makeManager(); those that need finished loads begin with readyManager(). Network, latency and
 * adapter settings are global, so a test sets them before the step that reads them.
 */
#include <gtest/gtest.h>

#include "ad_fixture.h"
#include "platform/data/scene_manager.h"

using namespace bz;
using Vantrel::AdManager;

TEST_F(AdTest, OfflineLaunchPollsUntilReachableThenInitialisesOnceAndLoadsAfterTheCallback) {
  network(false);
  AdManager* m = makeManager({.interstitial = {"I-A"}});
  // Ten seconds offline is long enough for a start with a timeout to give up or go ahead, and
  // neither may happen.
  seconds(10.0f);
  EXPECT_FALSE(m->InitializationCalled);
  EXPECT_EQ(ads::MobileAds::initializeCalls(), 0);
  EXPECT_FALSE(m->IsAnalyticsStarted);

  network(true);
  // A single frame has to be enough: the wait must notice the network on the next frame, not at
  // some longer interval.
  frames(1);
  EXPECT_TRUE(m->InitializationCalled);
  EXPECT_TRUE(m->IsAnalyticsStarted);
  EXPECT_EQ(ads::MobileAds::initializeCalls(), 1);
  EXPECT_FALSE(m->isAdInit);           // the SDK has not called back yet
  EXPECT_EQ(requestsOf("I-A"), 0u);    // so no load has started

  seconds(0.2f);                       // the SDK's callback (0.1 s) starts the first loads
  EXPECT_TRUE(m->isAdInit);
  EXPECT_EQ(requestsOf("I-A"), 1u);
  seconds(0.2f);
  EXPECT_TRUE(m->isInterstitialAvailable());

  // Losing the network later neither undoes nor repeats the start.
  network(false);
  // A full second in each state gives a wait that is still running time to start the library
  // again, which would raise the count to 2.
  seconds(1.0f);
  network(true);
  seconds(1.0f);
  EXPECT_EQ(ads::MobileAds::initializeCalls(), 1);
  EXPECT_TRUE(m->isAdInit);
}

TEST_F(AdTest, RequestConfigurationTagsChildrenOnlyWhenAskedAndAlwaysSetsTheSameAppKey) {
  for (bool children : {false, true}) {
    // Both turns share one process, so the world and the library's static state are cleared.
    // Otherwise the first manager would still be the instance and the second would remove itself.
    World::get().clearAll();
    ads::resetMobileAds();
    GameObject* o = World::get().createObject("AdManager");
    // The object stays inactive while the field is set, so the manager's start-up, which begins on
    // activation, sees the chosen value.
    o->setActive(false);
    o->addComponent<AdManager>()->isDirectedForChildren = children;
    o->setActive(true);
    frames(1);
    const auto& rc = ads::MobileAds::requestConfiguration();
    // With the switch off the tag must be Unspecified, which makes no statement about the
    // audience, unlike an explicit False.
    EXPECT_EQ(rc.tagForChildDirectedTreatment,
              children ? ads::TagForChildDirectedTreatment::True : ads::TagForChildDirectedTreatment::Unspecified);
    EXPECT_TRUE(rc.sameAppKeyEnabled);
  }
}

TEST_F(AdTest, AdapterStatesAreLoggedAndANotReadyAdapterDoesNotStopTheFirstLoads) {
  set("ads.config", std::string(BELZORA_SOURCE_DIR) + "/assets/ads/network.json");
  set("ads.adapter.BelzoraTestNetwork", "not_ready");
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  EXPECT_TRUE(Log::contains("Adapter: BelzoraTestNetwork not ready."));
  EXPECT_TRUE(Log::contains("Adapter: NightfallMediation is initialized."));
  EXPECT_TRUE(m->isInterstitialAvailable());
}

// The first loads cover the standard banner, the medium rectangle, interstitials and rewarded
// videos; the second standard slot waits for a show call.
TEST_F(AdTest, FirstLoadsFollowTheSwitchesAndSkipTheSecondBannerSlot) {
  AdManager* m = readyManager({.banner = {"B"}, .banner1 = {"B1"}, .mrec = {"M"}, .interstitial = {"I"}, .rewarded = {"R"},
                               .showMedBanner = false});
  EXPECT_EQ(requestsOf("B"), 1u);
  // The slot has an ID and is not switched off here, so zero requests shows that it waits, not
  // that it lacks an ID.
  EXPECT_EQ(requestsOf("B1"), 0u);
  EXPECT_EQ(requestsOf("M"), 0u);   // its switch is off
  EXPECT_EQ(requestsOf("I"), 1u);
  EXPECT_EQ(requestsOf("R"), 1u);
  EXPECT_TRUE(m->IsBannerAvailable());
  EXPECT_FALSE(m->IsBannerAvailable_1());
}

TEST_F(AdTest, NothingIsShownOrAvailableBeforeTheSdkHasCalledBack) {
  set("ads.init_latency", "5");
  // The callback is due after 5 s and the test runs for only about 3 s, so all of it happens
  // before the library is ready.
  AdManager* m = makeManager({.banner = {"B"}, .interstitial = {"I"}, .rewarded = {"R"}});
  seconds(1.0f);
  // These two assertions pin down the state under test: start requested, callback outstanding.
  // Without them the checks below could pass for the wrong reason.
  ASSERT_TRUE(m->InitializationCalled);
  ASSERT_FALSE(m->isAdInit);
  m->ShowInterstitial();
  m->ShowRewardBasedVideo([] {});
  m->ShowBanner(Vantrel::BannerAdType::BANNER, Vantrel::BannerAdPosition::TOP_CENTER);
  m->LoadInterstitial();   // the routine waits a frame and then tries anyway
  EXPECT_FALSE(m->isInterstitialAvailable());
  EXPECT_FALSE(m->isRewardedVideoAvailable());
  EXPECT_FALSE(m->IsBannerAvailable());
  // Routines begun by the calls above get two more seconds to run, so a show that was merely
  // delayed would appear in the history.
  seconds(2.0f);
  EXPECT_EQ(ads::AdNetwork::get().historyOf("show").size(), 0u);
}

TEST_F(AdTest, ASecondManagerDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
  // The fixture folder has to be in place before the build list is read, because the scene names
  // used below come from there.
  setenv("BELZORA_ASSETS", (std::string(BELZORA_SOURCE_DIR) + "/tests/ads/fixtures").c_str(), 1);
  ASSERT_TRUE(SceneManager::loadBuildList());
  ASSERT_TRUE(SceneManager::loadSceneImmediate("AdFirst"));
  frames(1);
  AdManager* first = AdManager::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->survivesLoads());

  ASSERT_TRUE(SceneManager::loadSceneImmediate("AdFirst"));   // a later scene with its own manager
  // The newcomer needs frames to start, find an instance already set and have its object destroyed
  // before the managers are counted.
  frames(2);
  EXPECT_EQ(AdManager::instance, first);
  EXPECT_FALSE(first->gameObject()->isDestroyed());
  EXPECT_EQ(World::get().findObjectsOfType<AdManager>().size(), 1u);
  EXPECT_EQ(ads::MobileAds::initializeCalls(), 1);   // the newcomer started nothing

  ASSERT_TRUE(SceneManager::loadSceneImmediate("AdSecond"));
  frames(1);
  EXPECT_EQ(AdManager::instance, first);
  // One subscription must remain: two would mean the newcomer had added its own, zero that its
  // removal had taken the survivor's.
  EXPECT_EQ(ads::AppStateEventNotifier::subscriberCount(), 1);
}

TEST_F(AdTest, DestroyingTheManagerUnsubscribesAndClearsTheInstance) {
  AdManager* m = makeManager({});
  EXPECT_EQ(ads::AppStateEventNotifier::subscriberCount(), 1);
  World::get().destroy(m->gameObject());
  // The checks wait a frame so that the destruction has taken effect. An instance pointer left set
  // would then dangle.
  frames(1);
  EXPECT_EQ(AdManager::instance, nullptr);
  EXPECT_EQ(ads::AppStateEventNotifier::subscriberCount(), 0);
}

// Consent: stored only with network; metadata only when consent is given.
struct ConsentCase {
  const char* name;
  bool online;
  bool value;
  bool stored;          // "GDPR" written
  // Compared only when stored is true; the 0 in the offline rows is a filler.
  int storedValue;
  // What IsGDPRConsentGiven() reports afterwards. It is true in both offline rows, even for a
  // refusal, because nothing was stored and a missing choice counts as given.
  bool givenAfter;
  // Consent makes two calls, one for each metadata key; a refusal makes none.
  size_t metadataCalls;
  friend void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }
};
class ConsentTest : public AdTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, StoresAndSendsMetadataAsTheNetworkAndChoiceAllow) {
  const ConsentCase& c = GetParam();
  AdManager* m = makeManager({});
  network(c.online);
  m->SetGDPRConsent(c.value);
  EXPECT_EQ(Prefs::hasKey("GDPR"), c.stored);
  if (c.stored) {
    // The default of -1 differs from both stored values, so a missing key cannot pass for a
    // refusal (0).
    EXPECT_EQ(Prefs::getInt("GDPR", -1), c.storedValue);
  }
  EXPECT_EQ(m->IsGDPRConsentGiven(), c.givenAfter);
  // A wrong count ends the test here, before at() looks up keys that might be absent.
  ASSERT_EQ(ads::MediationConsent::calls().size(), c.metadataCalls);
  if (c.metadataCalls) {
    EXPECT_TRUE(ads::MediationConsent::metaData().at("privacy.consent"));
    EXPECT_TRUE(ads::MediationConsent::metaData().at("gdpr.consent"));
  }
}
// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Choices, ConsentTest,
                         ::testing::Values(ConsentCase{"OfflineRefusalIgnored", false, false, false, 0, true, 0},
                                           ConsentCase{"OfflineConsentIgnored", false, true, false, 0, true, 0},
                                           ConsentCase{"OnlineRefusalStoredNoMetadata", true, false, true, 0, false, 0},
                                           ConsentCase{"OnlineConsentStoredWithBothKeys", true, true, true, 1, true, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdTest, ConsentRefusedThenGivenSendsBothKeysOnlyTheSecondTime) {
  AdManager* m = makeManager({});
  m->SetGDPRConsent(false);
  EXPECT_FALSE(m->IsGDPRConsentGiven());
  EXPECT_TRUE(ads::MediationConsent::calls().empty());
  m->SetGDPRConsent(true);
  EXPECT_EQ(Prefs::getInt("GDPR", -1), 1);
  // Both calls come from the second choice, since the list was still empty after the refusal.
  EXPECT_EQ(ads::MediationConsent::calls().size(), 2u);
  // A choice made offline leaves the last stored one.
  network(false);
  m->SetGDPRConsent(false);
  EXPECT_TRUE(m->IsGDPRConsentGiven());
}

TEST_F(AdTest, CallAfterDelayCountsGameTimeAndStandsStillWhilePaused) {
  AdManager* m = makeManager({});
  int runs = 0;
  // With a time scale of 0, the five seconds below add nothing to game time, so the delay must
  // still have its full second to run.
  Time::setTimeScale(0.0f);
  m->CallAfterDelay([&] { ++runs; }, 1.0f);
  seconds(5.0f);
  EXPECT_EQ(runs, 0);
  Time::setTimeScale(1.0f);
  // Counting a frame as 1/60 s, 59 frames make about 0.98 s and the two further ones about 1.02 s,
  // so the call must fall between the two checks.
  frames(59);
  EXPECT_EQ(runs, 0);
  frames(2);
  EXPECT_EQ(runs, 1);
  seconds(2.0f);
  EXPECT_EQ(runs, 1);
}

TEST_F(AdTest, StartSetsTheFrameRateToTheDisplayRefreshRate) {
  App::setScreenRefreshRate(90);
  makeManager({});
  frames(1);
  EXPECT_EQ(App::targetFrameRate(), 90);
  EXPECT_TRUE(ads::MobileAds::raiseAdEventsOnGameThread());
  // These settings belong to App, not to the manager, and would carry over into later tests in the
  // same process.
  App::setScreenRefreshRate(60);
  App::setTargetFrameRate(-1);
}

TEST_F(AdTest, DebugSwitchOffSilencesLibraryLinesButNotTheAnalyticsStatus) {
  GameObject* o = World::get().createObject("AdManager");
  o->setActive(false);
  auto* m = o->addComponent<AdManager>();
  // The manager fills its working list, arrayOfInterstitialID, from this platform list.
  m->Android_arrayOfInterstitialID = {"I-A"};
  m->showInsterstitial = true;
  m->IS_DEBUG_ALLOWED = false;
  o->setActive(true);
  seconds(1.0f);
  // The ad must really have loaded; otherwise the missing log lines would prove nothing about the
  // switch.
  ASSERT_TRUE(m->isInterstitialAvailable());
  EXPECT_FALSE(Log::contains("Interstitial ad loaded"));
  EXPECT_FALSE(Log::contains("Adapter: "));
  EXPECT_TRUE(Log::contains("Analytics service initialized."));
}

TEST_F(AdTest, AnUnavailableAnalyticsServiceIsLoggedAsAnErrorNamingItsStatus) {
  set("analytics.status", "3");
  makeManager({});
  seconds(0.5f);
  EXPECT_TRUE(Log::contains("[error] Analytics service is not available: dependency status UnavailableMissing"));
}

// App-open ad: the game never loads one by itself; shown only before it expires.
TEST_F(AdTest, AppOpenAdIsShownWhileFreshAndNotAfterItsFourHours) {
  AdManager* m = readyManager({});
  m->appOpenID = "AO";
  m->LoadAppOpenAd();
  seconds(0.5f);
  ASSERT_TRUE(m->IsAppOpenAvailable());

  // Moving the expiry a minute into the past ages the loaded ad without a wait of hours.
  m->appOpen->_expireTime = Vantrel::AppOpenObject::Clock::now() - std::chrono::minutes(1);
  m->ShowAppOpenAd();
  frames(1);
  EXPECT_EQ(overlay("AdAppOpen"), nullptr);
  EXPECT_TRUE(Log::contains("[error] App open ad is not ready yet."));

  // The same ad is made fresh again. No new load is requested, so the refused show must have left
  // it in place.
  m->appOpen->_expireTime = Vantrel::AppOpenObject::Clock::now() + m->appOpen->TIMEOUT;
  m->ShowAppOpenDelay();
  frames(1);
  EXPECT_NE(overlay("AdAppOpen"), nullptr);
  // Closing it asks for the next one.
  seconds(2.0f);
  EXPECT_EQ(overlay("AdAppOpen"), nullptr);
  // One request came from LoadAppOpenAd() above and one from the closing; the refused show added
  // none.
  EXPECT_EQ(requestsOf("AO"), 2u);
}

TEST_F(AdTest, TheFirstSceneCarriesTheManagerAndItOutlivesTheNextScene) {
  ASSERT_TRUE(SceneManager::loadBuildList());
  ASSERT_FALSE(SceneManager::buildList().empty());
  EXPECT_EQ(SceneManager::buildList().front(), "SplashScreen");
  ASSERT_TRUE(SceneManager::loadSceneImmediate("SplashScreen"));
  seconds(2.0f);
  AdManager* m = AdManager::instance;
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->arrayOfInterstitialID.empty());
  // The platform's own list must have been copied into the working one, or loads would use other
  // IDs.
  EXPECT_EQ(m->arrayOfInterstitialID, m->Android_arrayOfInterstitialID);
  EXPECT_TRUE(m->isInterstitialAvailable());
  // The last scene in the build list stands for any later one; the manager and its loaded ad must
  // both come through.
  ASSERT_TRUE(SceneManager::loadSceneImmediate(SceneManager::buildList().back()));
  frames(2);
  EXPECT_EQ(AdManager::instance, m);
  EXPECT_TRUE(m->isInterstitialAvailable());
}
