/*
 * Checks that analytics events end up in a file as one JSON object a line, and that trouble with
 * the service or the disk doesn't reach the game. Events are queued by logEvent and written by a
 * worker, so a test calls flush or shutdown before it reads the file back through lines(). The
 * fixture gives a test its own data folder and resets the global analytics state on both sides of
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics.h"
#include "platform/core/world_fixture.h"

using namespace bz;
using namespace bz::analytics;

class AnalyticsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Settings::clear();
    Analytics::reset();
    // Process id and test name together keep parallel runs apart. The folder is removed first, in
    // case an earlier process with the same id left events that would upset the line counts.
    dir = std::filesystem::temp_directory_path() /
          ("belzora-analytics-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    App::setPersistentDataPath(dir.string());
  }
  void TearDown() override {
    Analytics::reset();
    Settings::clear();
    // With an error code, a failed removal doesn't throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    WorldTest::TearDown();
  }
  // A missing file gives an empty list, while a line that isn't valid JSON throws and fails the
  // test. Flush first, or queued events will be absent.
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(Analytics::eventFilePath());
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
  }
  std::filesystem::path dir;
};

TEST_F(AnalyticsTest, EventsAreAppendedInOrderAsJsonLinesWithNameAndWallClockTime) {
  EXPECT_TRUE(Analytics::logEvent("LEVEL_FAILED_2"));
  EXPECT_TRUE(Analytics::logEvent("LEVEL_COMPLETE_2"));
  Analytics::flush();
  // Logged after a first flush, to show that a later write adds to the file and doesn't replace
  // it.
  EXPECT_TRUE(Analytics::logEvent("LEVEL_COMPLETE_3"));
  Analytics::flush();
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0]["name"], "LEVEL_FAILED_2");
  EXPECT_EQ(l[1]["name"], "LEVEL_COMPLETE_2");
  EXPECT_EQ(l[2]["name"], "LEVEL_COMPLETE_3");
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (auto& e : l) EXPECT_TRUE(std::regex_match(e["time"].get<std::string>(), iso)) << e.dump();
}

TEST_F(AnalyticsTest, EngineShutdownWritesEverythingStillQueued) {
  for (int i = 0; i < 3000; ++i) Analytics::logEvent("E" + std::to_string(i));
  // Borrowed from the world's list, which keeps ownership. No flush is called here: shutdown alone
  // has to empty the queue of 3000.
  EngineSystem* sys = nullptr;
  for (auto& s : World::get().systems())
    if (std::string(s->systemName()) == "analytics") sys = s.get();
  ASSERT_NE(sys, nullptr);
  sys->shutdown();
  const auto l = lines();
  ASSERT_EQ(l.size(), 3000u);
  EXPECT_EQ(l.front()["name"], "E0");
  EXPECT_EQ(l.back()["name"], "E2999");
  // A later event starts the worker again.
  Analytics::logEvent("after");
  Analytics::flush();
  EXPECT_EQ(lines().size(), 3001u);
}

struct StatusCase {
  const char* setting;   // nullptr: not set
  DependencyStatus status;
  // The unset case needs its own word, as streaming a null char pointer is undefined.
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << (c.setting ? c.setting : "unset"); }
};
class DependencyCheck : public AnalyticsTest, public ::testing::WithParamInterface<StatusCase> {};
TEST_P(DependencyCheck, ReportsTheConfiguredStatusOnALaterFrame) {
  if (GetParam().setting) Settings::set("analytics.status", GetParam().setting);
  Settings::set("analytics.check_latency", "0.5");
  int calls = 0;
  DependencyStatus got = DependencyStatus::UnavailableOther;
  Analytics::checkAndFixDependencies([&](DependencyStatus s) {
    ++calls;
    got = s;
  });
  EXPECT_EQ(calls, 0);
  // The 0.5 s latency is 30 frames, so the answer falls between the 29th and the 31st.
  frames(29);
  EXPECT_EQ(calls, 0);
  frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, GetParam().status);
}
// Numbers stand for statuses, no setting means available, and a number outside the known range,
// such as 42, ends up as UnavailableOther.
INSTANTIATE_TEST_SUITE_P(Statuses, DependencyCheck,
                         ::testing::Values(StatusCase{nullptr, DependencyStatus::Available},
                                           StatusCase{"0", DependencyStatus::Available},
                                           StatusCase{"3", DependencyStatus::UnavailableMissing},
                                           StatusCase{"7", DependencyStatus::UnavailableOther},
                                           StatusCase{"42", DependencyStatus::UnavailableOther}));

TEST_F(AnalyticsTest, AnUnavailableServiceDropsEventsQuietly) {
  Settings::set("analytics.status", "2");
  // The false return says the event was not queued. It is counted as dropped, and not even an
  // empty file is created.
  EXPECT_FALSE(Analytics::logEvent("LEVEL_FAILED_1"));
  Analytics::flush();
  EXPECT_FALSE(std::filesystem::exists(Analytics::eventFilePath()));
  EXPECT_EQ(Analytics::dump()["dropped"], 1);
  EXPECT_FALSE(Log::contains("[error]"));
}

TEST_F(AnalyticsTest, AnUnwritableFolderCountsFailuresAndNeverStopsTheGame) {
  // A baseline, so that the check is on the 30 new failures whatever the counter held before.
  const size_t before = Analytics::dump()["writeFailures"].get<size_t>();
  App::setPersistentDataPath("/proc/belzora-nowhere");
  Log::clear();
  for (int i = 0; i < 30; ++i) {
    // Still true, since queueing works and the write fails later. Flushing after each event makes
    // 30 separate failed writes, and the frame gives the game thread its chance to report them.
    EXPECT_TRUE(Analytics::logEvent("LEVEL_COMPLETE_1"));
    Analytics::flush();
    frames(1);
  }
  EXPECT_EQ(Analytics::dump()["writeFailures"].get<size_t>(), before + 30);
  // Said once, on the game thread, not once an event.
  int told = 0;
  for (const std::string& l : Log::lines()) told += l.find("analytics events not saved") != std::string::npos;
  EXPECT_EQ(told, 1);
  App::setPersistentDataPath(dir.string());
  EXPECT_TRUE(Analytics::logEvent("LEVEL_COMPLETE_1"));
  Analytics::flush();
  // One line, not 31: events whose write failed are not tried again once the folder works.
  EXPECT_EQ(lines().size(), 1u);
}
