/*
 * Checks the parts around the ad manager: the loading overlay, the banner panel, the
 * cross-promotion tile, the links, the log switch, the analytics panels and the state dump. Where
 * a component reads its fields on being enabled, its object is built inactive, filled in and then
 * activated, as scene data would do it. The current level, the selected app record and the
 * deviceBuild switch are shared by the whole process and not reset by AdTest, so the tests that
 * change them put them back at their end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ad_fixture.h"
#include "ads/AdLoadingHandler.h"
#include "state/AnalyticsEventHandler.h"
#include "ads/InformationProvider.h"
#include "ads/LoggerSettings.h"
#include "ads/OfflineCrossPromotion.h"
#include "ads/ShowBanner.h"
#include "platform/core/assets.h"
#include "platform/data/scene_loader.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

using namespace bz;
using Vantrel::AdManager;

TEST_F(AdTest, LoadingOverlayEndsAfterTwoRealSecondsWhilePausedAndHandsOverToTheInterstitial) {
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  // With the time scale at zero, only a timer on real time can end the overlay.
  Time::setTimeScale(0.0f);
  m->ShowInterstitial(true);
  frames(1);
  ASSERT_NE(overlay("AdLoading"), nullptr);
  // 1 + 117 = 118 frames stay under the overlay's two seconds, which are 120 frames; the four
  // further down make 122 and pass them.
  frames(117);
  EXPECT_NE(overlay("AdLoading"), nullptr);
  EXPECT_EQ(overlay("AdInterstitial"), nullptr);
  frames(4);
  EXPECT_EQ(overlay("AdLoading"), nullptr);
  EXPECT_NE(overlay("AdInterstitial"), nullptr);
  EXPECT_EQ(Time::timeScale(), 0.0f);   // the ads leave the game's time alone
  // Still paused: the interstitial runs on real time too and closes.
  seconds(2.0f);
  EXPECT_EQ(overlay("AdInterstitial"), nullptr);
}

TEST_F(AdTest, AnOverlayRemovedEarlyStillAsksForTheInterstitial) {
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  m->ShowInterstitial(true);
  frames(1);
  GameObject* o = overlay("AdLoading");
  ASSERT_NE(o, nullptr);
  // The overlay goes long before its two seconds are up. The interstitial follows within two
  // frames, so the request comes with the removal and does not wait for the rest of the time.
  World::get().destroy(o);
  frames(2);
  EXPECT_NE(overlay("AdInterstitial"), nullptr);
}

TEST_F(AdTest, AnOverlayTemplateIsUsedWhenTheManagerHasOne) {
  // Has to come before the prefab lookup below, which searches this folder. The final 1 lets
  // setenv replace a value that is already there.
  setenv("BELZORA_ASSETS", (std::string(BELZORA_SOURCE_DIR) + "/tests/ads/fixtures").c_str(), 1);
  AdManager* m = readyManager({.interstitial = {"I-A"}});
  m->adLoadingHandlerObj = Assets::find<Prefab>("SlowAdLoading");
  ASSERT_NE(m->adLoadingHandlerObj, nullptr);
  m->ShowInterstitial(true);
  frames(1);
  auto* h = World::get().findObjectOfType<Vantrel::AdLoadingHandler>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->gameObject()->name, "SlowAdLoading");
  // 2.5 s is past the two seconds of the built-in overlay, so an interstitial that is still absent
  // shows that the template's own time is in force. The next second brings the total to 3.5 s,
  // past the template's 3 s.
  seconds(2.5f);
  EXPECT_EQ(overlay("AdInterstitial"), nullptr);   // its template says 3 s
  seconds(1.0f);
  EXPECT_NE(overlay("AdInterstitial"), nullptr);
}

TEST_F(AdTest, BannerComponentShowsAndHidesWithItsPanelAndASecondPanelFindsNoSpareBanner) {
  AdManager* m = readyManager({.banner = {"B"}});
  // Returns the panel still inactive, so type and position are in place before the component first
  // runs and the test decides when each panel opens.
  auto panel = [](const char* name) {
    GameObject* p = World::get().createObject(name);
    p->setActive(false);
    auto* sb = p->addComponent<Vantrel::ShowBanner>();
    sb->bannerAdType = Vantrel::BannerAdType::BANNER;
    sb->bannerAdPosition = Vantrel::BannerAdPosition::BOTTOM_LEFT;
    return p;
  };
  GameObject* a = panel("PanelA");
  GameObject* b = panel("PanelB");
  Vantrel::BannerObject& banner = *m->arrayOfBanners[0];
  // Hiding works on the banner slot and not on a banner owned by the panel: closing B takes down
  // the banner that A put up, and closing A afterwards changes nothing more. The second round
  // shows that the same banner can come back after being hidden.
  for (int round = 0; round < 2; ++round) {
    a->setActive(true);
    EXPECT_TRUE(banner.IsShowing());
    b->setActive(true);   // nothing more to show
    EXPECT_EQ(m->arrayOfBanners.size(), 1u);
    b->setActive(false);  // hides the slot's banner
    EXPECT_FALSE(banner.IsShowing());
    a->setActive(false);
    EXPECT_FALSE(banner.IsShowing());
  }
  EXPECT_EQ(ads::AdNetwork::get().historyOf("event", "B").size() >= 2u, true);
}

TEST_F(AdTest, GlueWithoutAManagerDoesNothing) {
  GameObject* p = World::get().createObject("Panel");
  p->addComponent<Vantrel::ShowBanner>();
  p->setActive(false);
  p->setActive(true);
  GameObject* o = Vantrel::AdLoadingHandler::CreateOverlay();
  // Removing an overlay normally asks the manager for the interstitial, so this takes that path
  // while there is no manager. The frames let the removal go through.
  World::get().destroy(o);
  frames(2);
  EXPECT_EQ(AdManager::instance, nullptr);
}

// ---- cross promotion ----------------------------------------------------------------------------
TEST_F(AdTest, PromotionTileCyclesThroughThreeEntriesAndOpensTheOneShown) {
  std::vector<Sprite*> pics;
  for (const char* n : {"promo0", "promo1", "promo2", "promo3"}) {
    auto s = std::make_unique<Sprite>();
    s->name = n;
    // The asset store takes over the sprite; pics keeps only borrowed pointers, used later to
    // compare with what the image shows.
    pics.push_back(Assets::add(std::move(s)));
  }
  GameObject* img = World::get().createObject("PromoImage");
  // The test never hands this object to the tile. The tile looks it up itself, as the check of
  // GetImage below shows, so the object is set up before the tile is activated.
  img->tag = "Image";
  img->addComponent<RectTransform>();
  auto* image = img->addComponent<Image>();
  GameObject* tile = World::get().createObject("Tile");
  tile->setActive(false);
  auto* p = tile->addComponent<Vantrel::OfflineCrossPromotion>();
  p->GameImage = pics;   // four: the fourth is never reached
  p->GameLink = {"https://g0.example", "https://g1.example", "https://g2.example", "https://g3.example"};
  tile->setActive(true);
  network(false);   // works without network
  frames(2);
  EXPECT_EQ(p->GetImage, img);
  EXPECT_EQ(p->ArrayIndex, 0);
  EXPECT_EQ(image->sprite, pics[0]);
  // The index moves every ten seconds and wraps after 2, although there are four entries: 0, 1, 2,
  // 0, 1. The picture has to follow it each time.
  const int expected[] = {1, 2, 0, 1};
  for (int want : expected) {
    seconds(10.0f);
    EXPECT_EQ(p->ArrayIndex, want);
    EXPECT_EQ(image->sprite, pics[want]);
  }
  // The cycle stopped at index 1, so the button opens the second link.
  p->CP_Button();
  EXPECT_EQ(App::openedURLs().back(), "https://g1.example");
}

TEST_F(AdTest, PromotionTileWithTooFewEntriesLogsInsteadOfReadingPastTheEnd) {
  GameObject* img = World::get().createObject("PromoImage");
  img->tag = "Image";
  img->addComponent<Image>();
  GameObject* tile = World::get().createObject("Tile");
  auto* p = tile->addComponent<Vantrel::OfflineCrossPromotion>();
  p->GameLink = {"https://only.example"};
  // No pictures and a single link are given, so entry 0 lacks a picture and entry 1 lacks a link.
  // 606 frames move the tile on exactly once, to entry 1.
  seconds(10.1f);   // entries 0 and 1
  EXPECT_EQ(p->ArrayIndex, 1);
  EXPECT_TRUE(Log::contains("no picture for entry 0"));
  // The list of opened links keeps growing, so the test compares its length before and after the
  // press.
  const size_t opened = App::openedURLs().size();
  p->CP_Button();
  EXPECT_EQ(App::openedURLs().size(), opened);
  EXPECT_TRUE(Log::contains("no link for entry 1"));
}

// ---- links ----------------------------------------------------------------------------------------
TEST_F(AdTest, RateLinkIsTheStorePageOfThisApplicationWhateverTheSceneSet) {
  // The record outlives the objects that fill it, so it is cleared here to reach the case without
  // a record, and again at the end so that later tests do not inherit it.
  Vantrel::InformationProvider::ForgetSelectedAppInfo();
  const size_t opened = App::openedURLs().size();
  Vantrel::InformationProvider::OpenRateUs();   // no record yet: nothing opened
  EXPECT_EQ(App::openedURLs().size(), opened);

  GameObject* o = World::get().createObject("Info");
  o->setActive(false);
  auto* ip = o->addComponent<Vantrel::InformationProvider>();
  // Set to something other than the expected result: the rate link is built from the bundle
  // identifier and ignores this field, while the other two links are opened just as they are set
  // here.
  ip->androidAppInfo.rateUsLink = "https://somewhere.else/rate";
  ip->androidAppInfo.moreFunLink = "https://more.example";
  ip->androidAppInfo.privacyPolicyLink = "https://privacy.example";
  o->setActive(true);
  World::get().destroy(o);
  frames(1);   // the record outlives its provider
  Vantrel::InformationProvider::OpenRateUs();
  Vantrel::InformationProvider::OpenMoreFun();
  Vantrel::InformationProvider::OpenPrivacyPolicy();
  const auto& urls = App::openedURLs();
  ASSERT_EQ(urls.size(), opened + 3);
  EXPECT_EQ(urls[opened], "market://details?id=" + App::bundleIdentifier());
  EXPECT_EQ(urls[opened + 1], "https://more.example");
  EXPECT_EQ(urls[opened + 2], "https://privacy.example");
  Vantrel::InformationProvider::ForgetSelectedAppInfo();
}

// ---- log switch ---------------------------------------------------------------------------------
TEST_F(AdTest, DeviceBuildLogSwitchSilencesEverything) {
  const bool was = Vantrel::LoggerSettings::deviceBuild;
  for (bool device : {false, true}) {
    Log::setEnabled(true);
    Vantrel::LoggerSettings::deviceBuild = device;
    GameObject* o = World::get().createObject("Logger");
    // Switched on in both rounds, so deviceBuild is the only difference between them: when it is
    // true, it wins over this field.
    o->addComponent<Vantrel::LoggerSettings>()->logsEnabledInEditor = true;
    frames(1);
    log("probe line");
    EXPECT_EQ(Log::contains("probe line"), !device);
    EXPECT_EQ(Log::enabled(), !device);
    World::get().destroy(o);
    frames(1);
    // Without this, the probe line logged in the first round would still be found in the second,
    // where it must be absent.
    Log::clear();
  }
  Vantrel::LoggerSettings::deviceBuild = was;
  Log::setEnabled(true);
}

// ---- analytics events -----------------------------------------------------------------------------
struct EventCase {
  const char* name;
  Vantrel::CustomEventType type;
  int level;
  const char* event;   // "" for none
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};
class AnalyticsEventTest : public AdTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnalyticsEventTest, PanelSendsItsOutcomeEachTimeItIsShown) {
  const EventCase& c = GetParam();
  // The level has to be set before the panel is activated, as the event name carries it: level 2
  // with FAILED gives LEVEL_FAILED_2.
  GameManager::Instance().CurrentLevel = c.level;
  GameObject* panel = World::get().createObject("Panel");
  panel->setActive(false);
  panel->addComponent<Vantrel::AnalyticsEventHandler>()->eventType = c.type;
  // Each activation sends an event of its own, so showing the same panel twice must give two equal
  // events, not one for the panel's lifetime.
  for (int shown = 1; shown <= 2; ++shown) {
    panel->setActive(true);
    panel->setActive(false);
  }
  const auto& sent = analytics::Analytics::recent();
  if (std::string(c.event).empty()) {
    EXPECT_TRUE(sent.empty());
  } else {
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, c.event);
    EXPECT_EQ(sent[1].name, c.event);
  }
  GameManager::Instance().CurrentLevel = 1;
}
// The level 12 case checks that a number of two digits appears in full in the name. The NONE case
// checks that a panel without an outcome sends nothing.
INSTANTIATE_TEST_SUITE_P(Panels, AnalyticsEventTest,
                         ::testing::Values(EventCase{"Failed", Vantrel::CustomEventType::FAILED, 2, "LEVEL_FAILED_2"},
                                           EventCase{"Complete", Vantrel::CustomEventType::COMPLETE, 2, "LEVEL_COMPLETE_2"},
                                           EventCase{"CompleteTwelve", Vantrel::CustomEventType::COMPLETE, 12, "LEVEL_COMPLETE_12"},
                                           EventCase{"None", Vantrel::CustomEventType::NONE, 2, ""}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdTest, PanelEventsReachTheFileWithoutWaitingForTheDependencyCheck) {
  GameManager::Instance().CurrentLevel = 4;
  GameObject* panel = World::get().createObject("Panel");
  panel->setActive(false);
  panel->addComponent<Vantrel::AnalyticsEventHandler>()->eventType = Vantrel::CustomEventType::COMPLETE;
  panel->setActive(true);   // no manager, no check: sent anyway
  // Pushes the event out to the file before it is opened for reading.
  analytics::Analytics::flush();
  std::ifstream in(analytics::Analytics::eventFilePath());
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // The file holds one JSON object per line, so a single line can be parsed by itself.
  EXPECT_EQ(nlohmann::json::parse(line)["name"], "LEVEL_COMPLETE_4");
  GameManager::Instance().CurrentLevel = 1;
}

TEST_F(AdTest, AnUnavailableAnalyticsServiceRaisesNothingAndWritesNothing) {
  set("analytics.status", "2");
  GameManager::Instance().CurrentLevel = 2;
  GameObject* panel = World::get().createObject("Panel");
  panel->setActive(false);
  panel->addComponent<Vantrel::AnalyticsEventHandler>()->eventType = Vantrel::CustomEventType::FAILED;
  // Activating the panel is what sends the event, so this is the call that must not throw.
  EXPECT_NO_THROW(panel->setActive(true));
  frames(2);
  analytics::Analytics::flush();
  EXPECT_FALSE(std::filesystem::exists(analytics::Analytics::eventFilePath()));
  // Goes through the whole log, as an unavailable service must not be reported as an error; a
  // failing check prints the line it found.
  for (const auto& l : Log::lines()) EXPECT_EQ(l.find("[error]"), std::string::npos) << l;
  ASSERT_EQ(analytics::Analytics::recent().size(), 1u);
  // The event is still kept in the recent list, marked as dropped; only the file is never created.
  EXPECT_TRUE(analytics::Analytics::recent()[0].dropped);
  GameManager::Instance().CurrentLevel = 1;
}

TEST_F(AdTest, TheStateDumpShowsRequestsShowsOutcomesAndAnalyticsEvents) {
  set("ads.I-A.fill", "false");
  AdManager* m = readyManager({.interstitial = {"I-A", "I-B"}});
  m->ShowInterstitial();
  // Two seconds let the 1 s ad open and close, so the dump has both outcomes to show.
  seconds(2.0f);
  GameManager::Instance().CurrentLevel = 3;
  GameObject* panel = World::get().createObject("Panel");
  panel->setActive(false);
  panel->addComponent<Vantrel::AnalyticsEventHandler>()->eventType = Vantrel::CustomEventType::FAILED;
  panel->setActive(true);
  GameManager::Instance().CurrentLevel = 1;

  const nlohmann::json d = DumpSections::collect();
  // Stops the test if a section is absent: d is const, and operator[] on a const nlohmann object
  // must not be given a missing key.
  ASSERT_TRUE(d.contains("ads") && d.contains("analytics") && d.contains("adManager"));
  std::vector<std::string> requests, shows;
  for (auto& r : d["ads"]["requests"]) requests.push_back(r["adUnitId"].get<std::string>() + " " + r["outcome"].get<std::string>());
  for (auto& s : d["ads"]["shows"]) shows.push_back(s["adUnitId"].get<std::string>() + " " + s["outcome"].get<std::string>());
  // Closing the ad starts another load, so the list can hold more than these two entries; it is
  // searched instead of compared as a whole.
  EXPECT_NE(std::find(requests.begin(), requests.end(), "I-A requested"), requests.end());
  EXPECT_NE(std::find(requests.begin(), requests.end(), "I-B requested"), requests.end());
  // Compared as a whole and in order: opening comes before closing, and I-A, which never filled,
  // must not appear.
  const std::vector<std::string> wantShows = {"I-B opened", "I-B closed"};
  EXPECT_EQ(shows, wantShows);
  bool failedSeen = false;
  // The events of both ids are mixed in one list, so a single matching entry is enough, wherever
  // it stands.
  for (auto& e : d["ads"]["events"]) failedSeen |= e["adUnitId"] == "I-A" && e["outcome"] == "failed: No fill.";
  EXPECT_TRUE(failedSeen);
  EXPECT_EQ(d["analytics"]["events"].back()["name"], "LEVEL_FAILED_3");
  EXPECT_TRUE(d["adManager"]["isAdInit"].get<bool>());
}
