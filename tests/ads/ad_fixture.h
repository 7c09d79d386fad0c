#pragma once
// A headless world with the simulated ad network and analytics reset, a data folder of its
// own and a manager built from code with the ids and switches a test gives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "ads/AdManager.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/analytics/analytics.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"

class AdTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    bz::Settings::clear();
    bz::ads::resetMobileAds();
    bz::analytics::Analytics::reset();
    dataDir = std::filesystem::temp_directory_path() / ("belzora-ads-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    bz::App::setPersistentDataPath(dataDir.string());
    bz::Prefs::open(dataDir.string());
    bz::Prefs::deleteAll();
    network(true);
    // Quick units unless a test says otherwise: loads in 0.1 s, full-screen ads of 1 s.
    set("ads.init_latency", "0.1");
    set("ads.default.latency", "0.1");
    set("ads.default.duration", "1");
  }
  void TearDown() override {
    bz::World::get().clearAll();
    bz::ads::resetMobileAds();
    bz::analytics::Analytics::reset();
    bz::Settings::clear();
    bz::App::setReachabilityOverride(-1);
    bz::Time::setTimeScale(1.0f);
    bz::Log::setEnabled(true);
    WorldTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  static void set(const std::string& k, const std::string& v) { bz::Settings::set(k, v); }
  static void network(bool on) { bz::App::setReachabilityOverride(on ? 2 : 0); }
  static void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }

  struct Config {
    std::vector<std::string> banner{}, banner1{}, mrec{}, interstitial{}, rewarded{};
    bool showBanner = true, showBanner1 = true, showMedBanner = true, showInsterstitial = true, showRewarded = true;
  };
  // A manager on an object of its own, fields set before it wakes up, as scene data would.
  Vantrel::AdManager* makeManager(const Config& c, const char* name = "AdManager") {
    bz::GameObject* o = bz::World::get().createObject(name);
    o->setActive(false);
    auto* m = o->addComponent<Vantrel::AdManager>();
    m->Android_arrayOfBannerID = c.banner;
    m->Android_arrayOfBannerID_1 = c.banner1;
    m->Android_arrayOfMediumBannerID = c.mrec;
    m->Android_arrayOfInterstitialID = c.interstitial;
    m->Android_arrayOfRewardedVideoID = c.rewarded;
    m->showBanner = c.showBanner;
    m->showBanner1 = c.showBanner1;
    m->showMedBanner = c.showMedBanner;
    m->showInsterstitial = c.showInsterstitial;
    m->showRewarded = c.showRewarded;
    o->setActive(true);
    return m;
  }
  // A manager that has started the SDK and finished its first loads.
  Vantrel::AdManager* readyManager(const Config& c) {
    Vantrel::AdManager* m = makeManager(c);
    seconds(1.0f);
    EXPECT_TRUE(m->isAdInit);
    return m;
  }
  static size_t requestsOf(const std::string& id) { return bz::ads::AdNetwork::get().historyOf("request", id).size(); }
  static bz::GameObject* overlay(const char* name) {
    bz::GameObject* o = bz::World::get().findByPath(name);
    return o && !o->isDestroyed() && o->activeInHierarchy() ? o : nullptr;
  }

  std::filesystem::path dataDir;
};
