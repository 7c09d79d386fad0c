/*
 * Runs the game binary on its splash scene for three seconds, once offline and once on wifi, and
 * reads the ad and analytics state from the JSON dump on standard output.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_belzora.h"

namespace {
nlohmann::json splashRun(const std::string& network, const std::string& dir) {
  RunResult r = runBelzora({"--headless", "--scene", "SplashScreen", "--network", network, "--seconds", "3", "--data-dir",
                            tempDir(dir), "--dump", "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Parsing without exceptions turns broken output into a discarded value, which the callers'
  // is_object() assertions catch.
  return nlohmann::json::parse(r.out, nullptr, false);
}
bool loaded(const nlohmann::json& ads, const std::string& format) {
  for (auto& e : ads["events"])
    if (e["format"] == format && e["outcome"] == "loaded") return true;
  return false;
}
}  // namespace

TEST(AdsEndToEnd, TheSplashStartsTheNetworkOnlyWhenReachable) {
  nlohmann::json offline = splashRun("none", "ads-offline");
  ASSERT_TRUE(offline.is_object());
  EXPECT_FALSE(offline["ads"]["initialized"].get<bool>());
  EXPECT_TRUE(offline["ads"]["requests"].empty());

  nlohmann::json online = splashRun("wifi", "ads-online");
  ASSERT_TRUE(online.is_object());
  EXPECT_TRUE(online["ads"]["initialized"].get<bool>());
  // Loads finish in no fixed order, so each format needs just one loaded event anywhere in the
  // list.
  for (const char* f : {"banner", "interstitial", "rewarded"}) EXPECT_TRUE(loaded(online["ads"], f)) << f;
  EXPECT_EQ(online["analytics"]["statusName"], "Available");
}
