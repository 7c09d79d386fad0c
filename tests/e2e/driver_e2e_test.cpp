/*
 * Runs the game through runBelzora with command-line arguments and judges it by exit code,
 * captured output and error text. The runs that pass a data folder each name a different one, so
 * they don't share saved state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_belzora.h"

TEST(DriverEndToEnd, ScriptedDemoRunDumpsTheState) {
  const std::string script = writeTemp("demo.json", R"([
    {"until": {"scene": "Demo"}},
    {"tap": "HUD/Button"},
    {"wait": 1.05},
    {"until": {"text": "HUD/Title", "equals": "Tick 2"}, "timeout": 2}
  ])");
  RunResult r = runBelzora({"--headless", "--scene", "Demo", "--data-dir", tempDir("data1"), "--script", script, "--dump", "-"});
  // Stops here on failure, since parsing r.out needs a complete dump.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json d = nlohmann::json::parse(r.out);
  EXPECT_EQ(d["scene"], "Demo");
  for (const char* k : {"frame", "time", "timeScale", "objects", "ui", "prefs", "log"}) EXPECT_TRUE(d.contains(k)) << k;
  bool spinner = false;
  for (auto& o : d["objects"])
    if (o["path"] == "Spinner") {
      spinner = true;
      EXPECT_EQ(o["components"]["DemoSpinner"]["ticks"], 2);
    }
  // Without this flag a dump lacking the Spinner would pass, as the loop would check nothing.
  EXPECT_TRUE(spinner);
}

TEST(DriverEndToEnd, ExitCodesForUsageErrorsAndFailedSteps) {
  EXPECT_EQ(runBelzora({"--frames", "x"}).exitCode, 2);
  EXPECT_EQ(runBelzora({"--bogus"}).exitCode, 2);
  EXPECT_EQ(runBelzora({"--headless", "--script", "/nonexistent/script.json"}).exitCode, 2);
  // Steps count from 0: the frames step is 0, so the failing tap is reported as step 1.
  const std::string bad = writeTemp("bad.json", R"([{"frames": 2}, {"tap": "HUD/Nope"}])");
  RunResult r = runBelzora({"--headless", "--scene", "Demo", "--data-dir", tempDir("data2"), "--script", bad});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("step 1 (tap): no object \"HUD/Nope\""), std::string::npos) << r.err;
  EXPECT_EQ(runBelzora({"--help"}).exitCode, 0);
}

TEST(DriverEndToEnd, ValidatorPassesOnTheShippedScenes) {
  RunResult r = runBelzora({"--validate", "--data-dir", tempDir("data3")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The leading space matters: "10 faults" contains "0 faults" but not " 0 faults".
  EXPECT_NE(r.out.find(" 0 faults"), std::string::npos) << r.out;
}
