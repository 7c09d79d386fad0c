/*
 * Gives tests a headless world with time, input, log and settings put back to their starting
 * state, plus helpers to step frames and choose fixture assets. A derived fixture calls this SetUp
 * before its own steps.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/player_settings.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

// A headless world, emptied before every test.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bz::App::setHeadless(true);
    bz::World::get().start(true);
    bz::World::get().clearAll();
    bz::SceneManager::reset();
    bz::Time::reset();
    bz::Input::reset();
    bz::Log::clear();
    bz::Log::setEcho(false);
    bz::PlayerSettings::set(bz::PlayerSettings{});   // a test's own settings never reach the next
  }
  void TearDown() override {
    bz::World::get().clearAll();
    bz::Time::setTimeScale(1.0f);
    unsetenv("BELZORA_ASSETS");
  }
  // The step is fixed and independent of the clock, so 60 calls are one second of game time
  // however fast they run.
  static void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) bz::World::get().frame(dt);
  }
  static void useFixtureAssets(const char* sub) {
    setenv("BELZORA_ASSETS", (std::string(BELZORA_SOURCE_DIR) + "/tests/fixtures/" + sub).c_str(), 1);
  }
};
