#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/world_fixture.h"
#include "state/GameController.h"
#include "state/GameManager.h"
#include "state/LifeTimerCounter.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"
#include "state/WallClock.h"

// A headless world with its own empty data folder, a fresh session and a fixed wall clock.
class StateTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    char tmpl[] = "/tmp/belzora-state-XXXXXX";
    dir_ = mkdtemp(tmpl);
    bz::App::setPersistentDataPath(dir_);
    bz::Prefs::open(dir_);
    SaveData::Instance.reset();
    GameManager::Instance() = GameManager();
    GameManager::currentSelectedDifficultyLevel = DifficultyLevel::MEDIUM;
    GameController::AdsCounter = 2;
    GameController::AdsCounter2 = 2;
    LifeTimerCounter::lives = 5;
    LifeTimerCounter::mint = 10;
    LifeTimerCounter::sec = 0;
    bz::AudioSource::setMasterVolume(1.0f);
    bz::AudioSource::setPaused(false);
    WallClock::set(kNow);
  }
  void TearDown() override {
    WorldTest::TearDown();
    WallClock::useSystem();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }
  std::string savePath() const { return SaveLoad::GetSavePath(); }
  static std::string fileText(const std::string& path) {
    std::string s;
    bz::readFile(path, s);
    return s;
  }
  // What every caller does to reload the record.
  static void reload() {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
  }
  static int logCount(const std::string& needle) {
    int n = 0;
    for (const std::string& l : bz::Log::lines())
      if (l.find(needle) != std::string::npos) ++n;
    return n;
  }

  // Frames until `cond` holds, giving a background scene load the real time it needs (up to 5 s).
  template <class F> static bool untilLoaded(F cond) {
    for (int i = 0; i < 5000; ++i) {
      frames(1);
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // 2024-01-01 00:00:00 UTC in ticks.
  static constexpr int64_t kNow = 638396640000000000;

 private:
  std::string dir_;
};
