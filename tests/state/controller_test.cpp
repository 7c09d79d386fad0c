/*
 * Runs the level controller in a fixture scene, or on objects built in code for faulty
 * configurations and the tutorial, and checks the scene, the log, the preferences and the saved
 * record. In the scene tests start() puts level and difficulty into the session, loads the scene
 * and runs one frame, in that order, because the controller reads them as it starts. Tests then
 * complete or lose objectives through the session, or call the controller, and step frames until
 * delayed panels and the freeze arrive. Session, preferences and record outlive a scene load, so
 * tests that start several times first put back what they depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "state/FakeLoadingScript.h"
#include "state/GameTutorial.h"
#include "state/PrefKeys.h"
#include "state_fixture.h"

using namespace bz;

namespace {

// The fixture scene: three characters, three levels (three objectives untimed; 2:00 with two
// reward bands and secondary spawns; 0:20 as the last level).
class ControllerTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    useFixtureAssets("state");
  }
  // Returns the controller of the scene just loaded, or null if no object has the tag or the
  // tagged one lacks the component. A pointer from an earlier start belongs to the replaced scene,
  // so callers must take the new one.
  GameController* start(int level = 1, DifficultyLevel d = DifficultyLevel::MEDIUM) {
    GameManager::Instance().CurrentLevel = level;
    GameManager::currentSelectedDifficultyLevel = d;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a pointer.
    EXPECT_TRUE(SceneManager::loadSceneImmediate("Levels"));
    frames(1);
    GameObject* o = GameObject::findWithTag("GameController");
    return o ? o->getComponent<GameController>() : nullptr;
  }
  // Finds hidden objects too: tests read the position of Players/P2 while it is not shown.
  static GameObject* obj(const char* path) { return World::get().findByPath(path); }
  // Needs the object and its parents to be active. A path that finds nothing also counts as not
  // shown, so a false result does not prove that the object exists.
  static bool shown(const char* path) {
    GameObject* o = obj(path);
    return o && o->activeInHierarchy();
  }
  // An object marked as destroyed counts as gone even if its path still finds it. One that is
  // merely hidden does not.
  static bool gone(const char* path) {
    GameObject* o = obj(path);
    return !o || o->isDestroyed();
  }
  // Has no null check: the path must exist and carry a Text.
  static std::string text(const char* path) { return obj(path)->getComponent<Text>()->text; }
  static GameManager& session() { return GameManager::Instance(); }
  // Runs frames until `cond` holds; the number of frames it took, or -1.
  template <class F> static int framesUntil(F cond, int limit = 2000) {
    // A frame runs before the first check, so a condition that already holds gives 1, not 0. At 60
    // frames a second the default limit is about 33 seconds, enough for the 15-second countdown
    // below.
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (cond()) return i;
    }
    return -1;
  }
};

TEST_F(ControllerTest, StartLoadsTheRecordOnceAndMarksTheSessionInitialized) {
  GameController* c = start();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(session().Initialized);
  ASSERT_NE(SaveData::Instance, nullptr);
  EXPECT_TRUE(fileExists(savePath()));
  EXPECT_TRUE(session().GameStatus.empty());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_NE(obj("SFXController/FX_AudioSource"), nullptr);
  // Compares identity, not mere presence: the controller's fields must point at the very objects
  // in the scene.
  EXPECT_EQ(c->FX_AudioSource, obj("SFXController/FX_AudioSource"));
  EXPECT_EQ(c->AudioSource_Parent, obj("SFXController"));
}

TEST_F(ControllerTest, DifficultyDecidesTheEnemiesAndTheTaskKeys) {
  struct Case {
    DifficultyLevel d;
    // Which enemies are shown after the start, and whether the start sets the two task preferences
    // back to 0.
    bool belzora, hulvek, keysCleared;
  };
  const Case cases[] = {
      {DifficultyLevel::PRACTICE, false, false, false},
      {DifficultyLevel::EASY, true, false, true},
      {DifficultyLevel::MEDIUM, true, false, true},
      {DifficultyLevel::HARD, true, true, true},
  };
  for (const Case& k : cases) {
    // Set to 1 before each start, so that a key the start clears can be told from one it leaves
    // alone.
    Prefs::setInt(PrefKeys::task1, 1);
    Prefs::setInt(PrefKeys::task2, 1);
    // The previous start left the flag true. Clearing it makes each difficulty begin as a new
    // session.
    session().Initialized = false;
    start(1, k.d);
    EXPECT_EQ(shown("Enemies/Belzora"), k.belzora) << int(k.d);
    EXPECT_EQ(shown("Enemies/Hulvek"), k.hulvek) << int(k.d);
    // A deleted key would read as the default -1, so the expected 0 means the key is still stored,
    // with its value reset.
    EXPECT_EQ(Prefs::getInt(PrefKeys::task1, -1), k.keysCleared ? 0 : 1) << int(k.d);
    EXPECT_EQ(Prefs::getInt(PrefKeys::task2, -1), k.keysCleared ? 0 : 1) << int(k.d);
  }
}

TEST_F(ControllerTest, TimerPanelFollowsTheLevelsTimeLimit) {
  GameController* c = start(1);
  EXPECT_FALSE(c->isTimerEnabled);
  EXPECT_FALSE(shown("Canvas/Timer"));
  c = start(2);
  EXPECT_TRUE(c->isTimerEnabled);
  EXPECT_TRUE(shown("Canvas/Timer"));
  // One frame of countdown has run since start.
  EXPECT_NEAR(c->LevelTime, 120.0f - 1.0f / 60.0f, 1e-4f);
  // The fraction is dropped, not rounded: 119.98 seconds shows as 01:59.
  EXPECT_EQ(text("Canvas/Timer/Text"), "Timer: 01:59");
}

TEST_F(ControllerTest, FirstObjectiveIsShownAtStartAndEachTaskAdvancesTheMarkers) {
  GameController* c = start(1);
  // FinishCount goes up from 1 with the objective on show, while the session's Objectives goes
  // down from 3.
  EXPECT_EQ(c->FinishCount, 1);
  EXPECT_EQ(session().Objectives, 3);
  EXPECT_TRUE(shown("Levels/L1/F1"));
  EXPECT_FALSE(shown("Levels/L1/F2"));
  EXPECT_EQ(text("Canvas/Instruction"), "Find the key");

  // No frame runs after the call, so counters, markers and instruction text must all change inside
  // TaskComplete.
  session().TaskComplete();
  EXPECT_EQ(c->FinishCount, 2);
  EXPECT_EQ(c->ObjectivesLeft, 2);
  EXPECT_FALSE(shown("Levels/L1/F1"));
  EXPECT_TRUE(shown("Levels/L1/F2"));
  EXPECT_EQ(text("Canvas/Instruction"), "Open the door");

  session().TaskComplete();
  EXPECT_TRUE(shown("Levels/L1/F3"));
  EXPECT_EQ(text("Canvas/Instruction"), "Leave the house");
  session().TaskComplete();
  EXPECT_FALSE(shown("Levels/L1/F3"));
  EXPECT_EQ(c->ObjectivesLeft, 0);
}

TEST_F(ControllerTest, ItemsAndThePrimaryCharacterArePlacedAndOtherLevelsRemoved) {
  GameController* c = start(1);
  EXPECT_EQ(obj("Levels/L1/Box")->transform().position(), Vec3(2, 1, 3));
  EXPECT_EQ(obj("Players/P1")->transform().position(), Vec3(5, 0, 5));
  EXPECT_NEAR(obj("Players/P1")->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(c->PlayerMain, obj("Players/P1"));
  EXPECT_TRUE(shown("Players/P1"));
  EXPECT_FALSE(shown("Players/P2"));
  EXPECT_TRUE(shown("Levels/L1"));
  // The other levels have to be destroyed. Hiding them would not satisfy gone().
  EXPECT_TRUE(gone("Levels/L2"));
  EXPECT_TRUE(gone("Levels/L3"));
}

TEST_F(ControllerTest, ASelectedCharacterWinsOverTheLevelsOwnSpawnChoice) {
  session().SessionStatus = 1;
  session().CurrentPlayer = 2;
  GameController* c = start(1);
  // The session counts characters from 1 and the controller from 0, so CurrentPlayer 2 becomes
  // index 1, which is Players/P2.
  EXPECT_EQ(c->currentPlayer, 1);
  // This is the spot P1 gets in a default start: the choice changes who spawns, not where.
  EXPECT_EQ(obj("Players/P2")->transform().position(), Vec3(5, 0, 5));
  EXPECT_TRUE(shown("Players/P2"));
  EXPECT_FALSE(shown("Players/P1"));
  // The three settings have to change together. With alpha 0 alone, the unused controls would be
  // invisible but still take touches.
  auto* g1 = obj("Canvas/Controls/C1")->getComponent<CanvasGroup>();
  auto* g2 = obj("Canvas/Controls/C2")->getComponent<CanvasGroup>();
  EXPECT_EQ(g2->alpha, 1.0f);
  EXPECT_TRUE(g2->interactable && g2->blocksRaycasts);
  EXPECT_EQ(g1->alpha, 0.0f);
  EXPECT_FALSE(g1->interactable || g1->blocksRaycasts);
}

TEST_F(ControllerTest, SecondarySpawnsPlaceValidCharactersAndLogTheRest) {
  start(2);
  // A bad entry costs one log line and does not end the pass: the valid characters below are still
  // placed. The scene has three characters, so 5 is out of range.
  EXPECT_TRUE(Log::contains("[error] Secondary player at Index->2 already specified as primary !"));
  EXPECT_TRUE(Log::contains("[error] Player at Index->5 has not been assigned in the inspector !"));
  EXPECT_EQ(obj("Players/P2")->transform().position(), Vec3(7, 0, 7));
  EXPECT_FALSE(shown("Players/P2"));   // placed, not shown
  EXPECT_TRUE(shown("Players/P3"));
  EXPECT_EQ(obj("Players/P3")->transform().position(), Vec3(-4, 0, 2));
}

TEST_F(ControllerTest, AnUnknownCharacterNumberIsLoggedAndNobodySpawns) {
  // Character numbers run from 1 to 3 here, so 4 and 0 are the first bad values past either end.
  for (int player : {4, 0}) {
    session().CurrentPlayer = player;
    // Cleared each time so that the message found belongs to this start and not to an earlier one.
    Log::clear();
    GameController* c = start(1);
    EXPECT_TRUE(Log::contains("[error] Player->" + std::to_string(player) + " has not been assigned in the inspector !"));
    EXPECT_EQ(c->PlayerMain, nullptr);
  }
}

TEST_F(ControllerTest, SwitchPlayerRefusesAnIndexPastTheList) {
  GameController* c = start(1);
  // Indices count from 0: with three characters, 3 is the first one past the list. The refused
  // call must leave P1 as the main character.
  c->SwitchPlayer(3, true);
  EXPECT_TRUE(Log::contains("[error] Player at index-> 3 does not exist !"));
  EXPECT_EQ(c->PlayerMain, obj("Players/P1"));
  c->SwitchPlayer(2, true);
  EXPECT_FALSE(shown("Players/P1"));
  EXPECT_TRUE(shown("Players/P3"));
}

TEST_F(ControllerTest, RunningOutOfTimeLosesTheLevelThenShowsTheFailedPanelAndFreezes) {
  GameController* c = start(2);
  // Starts just above the 15-second mark, so that the countdown sound begins after about 60 frames
  // instead of after 105 seconds of play.
  c->LevelTime = 16.0f;
  const int toCountdown = framesUntil([] { return shown("SFXController/CountDown"); });
  ASSERT_GT(toCountdown, 0);
  EXPECT_NEAR(c->LevelTime, 15.0f, 0.02f);
  EXPECT_EQ(obj("Canvas/Timer/Text")->getComponent<Text>()->color, Color(1, 0, 0, 1));
  // The remaining time has just dropped below 15, and without its fraction that reads 14.
  EXPECT_EQ(text("Canvas/Timer/Text"), "Timer: 00:14");

  const int toLoss = framesUntil([] { return session().GameStatus == "Loose"; });
  ASSERT_GT(toLoss, 0);
  // 15 seconds at 60 frames a second are 900 frames. The two frames of slack take up rounding in
  // the summed frame times.
  EXPECT_NEAR(toLoss, 15 * 60, 2);
  EXPECT_FALSE(shown("SFXController/CountDown"));
  EXPECT_EQ(text("Canvas/Timer/Text"), "Timer: 00:00");
  EXPECT_TRUE(c->TimerPaused);
  EXPECT_TRUE(obj("Canvas/LevelFailed/Reason")->activeSelf());   // inside the panel, still hidden
  EXPECT_EQ(text("Canvas/LevelFailed/Reason/Text"), "Out of time");
  EXPECT_FALSE(shown("Canvas/LevelFailed"));

  const int toPanel = framesUntil([] { return shown("Canvas/LevelFailed"); });
  EXPECT_NEAR(toPanel, 60, 2);   // GameLooseDelay 1 s
  // Time has to run on while the panel appears. The freeze follows about 120 frames, or two
  // seconds, later.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  const int toFreeze = framesUntil([] { return Time::timeScale() == 0.0f; });
  EXPECT_NEAR(toFreeze, 120, 2);
  EXPECT_FALSE(shown("Canvas/LevelComplete"));
  // A lost level unlocks nothing, so the record stays at 1.
  EXPECT_EQ(SaveData::Instance->Level, 1);
}

TEST_F(ControllerTest, ASecondLossChangesNothingAndDoesNotRunTheOutcomeAgain) {
  GameController* c = start(2);
  session().GameLoose(0);
  EXPECT_EQ(session().GameStatus, "Loose");
  EXPECT_EQ(c->ObjectivesLeft, 1);
  // The first loss left 1 in ObjectivesLeft, so a 7 there would give away a second pass through
  // the outcome.
  session().Objectives = 7;   // an outcome check would copy it
  session().GameLoose(0);
  EXPECT_EQ(logCount("[warning] Game loose being called multiple times !"), 1);
  EXPECT_EQ(c->ObjectivesLeft, 1);
  EXPECT_EQ(session().GameStatus, "Loose");
}

TEST_F(ControllerTest, TaskCompleteAtZeroStaysAtZeroAndStillChecksTheOutcome) {
  GameController* c = start(2);
  session().Objectives = 0;
  // One completion more than there are objectives: the count must stop at 0 and not go to -1.
  session().TaskComplete();
  EXPECT_EQ(session().Objectives, 0);
  EXPECT_TRUE(c->TimerPaused);   // the outcome routine has started
}

TEST_F(ControllerTest, CompletingTheHighestLevelUnlocksTheNextBeforeThePanel) {
  struct Case {
    // The level in the record before and after winning level 1. A record of 1 moves on to 2, while
    // 3 is already ahead and must not be lowered or raised.
    int recordLevel, expectedAfter;
  };
  for (Case k : {Case{1, 2}, Case{3, 3}}) {
    reload();
    SaveData::Instance->Level = k.recordLevel;
    // Saved as well as set, so the value holds whether the start takes the record from memory or
    // from disk.
    SaveLoad::SaveProgress();
    session().Initialized = false;
    start(1);
    session().TaskComplete();
    session().TaskComplete();
    // Level 1 has three objectives, so this third call wins it.
    session().TaskComplete();
    // No frame has run since the win: the unlock must happen in the call itself, ahead of the
    // delayed panel.
    EXPECT_EQ(SaveData::Instance->Level, k.expectedAfter);
    EXPECT_FALSE(shown("Canvas/LevelComplete"));
    // Saved at once: a reload sees it.
    reload();
    EXPECT_EQ(SaveData::Instance->Level, k.expectedAfter);
    EXPECT_NEAR(framesUntil([] { return shown("Canvas/LevelComplete"); }), 30, 2);   // GameWinDelay 0.5 s
    EXPECT_FALSE(shown("Canvas/FinalComplete"));
    EXPECT_NEAR(framesUntil([] { return Time::timeScale() == 0.0f; }), 120, 2);
  }
}

TEST_F(ControllerTest, TheLastLevelShowsFinalCompleteAndNextLevelDoesNothingThere) {
  GameController* c = start(3);
  // Level 3 has a single objective, so one call wins it.
  session().TaskComplete();
  ASSERT_GT(framesUntil([] { return shown("Canvas/FinalComplete"); }), 0);
  EXPECT_FALSE(shown("Canvas/LevelComplete"));
  // The result is not checked here. If the freeze never came, the time scale check below would
  // fail.
  framesUntil([] { return Time::timeScale() == 0.0f; });
  // On the last level the button must change neither the level number nor the time scale, and must
  // not queue a load.
  c->NextLevel();
  EXPECT_EQ(session().CurrentLevel, 3);
  EXPECT_FALSE(SceneManager::loadPending());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  // Its single reward band is not the one level 3 walks.
  EXPECT_TRUE(Log::contains("[error] No rewards have been defined in the inspector !"));
}

TEST_F(ControllerTest, RewardBandsFollowThePercentOfTimeLeft) {
  GameController* c = start(2);
  struct Case {
    float left;
    int percent, coins, other;
  };
  // The percentage is the time left over the level's 120 seconds, without its fraction: 61.2 / 120
  // is 51 percent, and 1 / 120 is 0.83, so 0. The upper band pays 20 and 2, the lower one 10 and
  // 1. Exactly 50 percent still falls into the lower band, while 51 is in the upper.
  const Case cases[] = {{90, 75, 20, 2}, {60, 50, 10, 1}, {61.2f, 51, 20, 2}, {0, 0, 10, 1}, {120, 100, 20, 2}, {1, 0, 10, 1}};
  for (const Case& k : cases) {
    c->LevelTime = k.left;
    EXPECT_EQ(c->CalculateRewardAmount(0), k.coins) << k.left;
    // Read after CalculateRewardAmount, which has to work the percentage out from the new
    // LevelTime, as no frame runs in between.
    EXPECT_EQ(int(c->TimePerct), k.percent) << k.left;
    EXPECT_EQ(c->CalculateRewardAmount(1), k.other) << k.left;
  }
}

TEST_F(ControllerTest, WinningATimedLevelLogsItsRewardsWithoutCreditingCoins) {
  GameController* c = start(2);
  // 90 of 120 seconds are 75 percent, which is in the upper band.
  c->LevelTime = 90.0f;
  session().TaskComplete();
  EXPECT_TRUE(Log::contains("[info] Reward # 0-> 20 Coins"));
  EXPECT_TRUE(Log::contains("[info] Reward # 1-> 2 Other"));
  // Holds the amount of the last reward worked out, the 2 of "Other", not the 20 coins or a sum.
  EXPECT_EQ(c->Rewardamount, 2);
  EXPECT_EQ(SaveData::Instance->Coins, 0);
}

TEST_F(ControllerTest, PauseFreezesAndEverySecondResumeIsPacedForAnInterstitial) {
  GameController* c = start(1);
  int shownOn[4];
  // AdsCounter2 is static, so it belongs to no single controller, and its value at the start of
  // the test decides which resume asks first.
  for (int i = 0; i < 4; ++i) {
    c->PauseGame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(AudioSource::paused());
    c->ResumeGame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioSource::paused());
    // The counter is set back to 2 exactly when a resume asks for an interstitial.
    shownOn[i] = GameController::AdsCounter2 == 2;
  }
  // The first resume of each pair only moves the counter; the second asks and sets it back. Four
  // rounds show that the pattern repeats.
  EXPECT_EQ(shownOn[0], 0);
  EXPECT_EQ(shownOn[1], 1);
  EXPECT_EQ(shownOn[2], 0);
  EXPECT_EQ(shownOn[3], 1);
}

TEST_F(ControllerTest, NavigationButtonsRestoreTimeAndLoadThroughTheProgressScreen) {
  GameController* c = start(1);
  // Recreates the frozen, muted state of a paused game, which the button has to undo before it
  // loads.
  Time::setTimeScale(0.0f);
  AudioSource::setPaused(true);
  c->RetryLevel();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(AudioSource::paused());
  EXPECT_TRUE(shown("Canvas/Loading"));
  EXPECT_EQ(FakeLoadingScript::sceneNameToLoad, "Levels");
  // The screen fills for its 0.5 s, then the active scene is loaded again (its copy of the
  // screen starts hidden).
  frames(20);
  // Twenty frames are a third of a second, short of the 0.5 seconds the bar needs.
  EXPECT_TRUE(shown("Canvas/Loading"));
  EXPECT_TRUE(untilLoaded([] { return !shown("Canvas/Loading"); }));
  EXPECT_EQ(SceneManager::activeSceneName(), "Levels");

  // Member function pointers let both buttons share the same checks. NextLevel raises the level
  // number before anything loads, while MainMenu leaves it at 1.
  struct Case { void (GameController::*button)(); const char* scene; int level; };
  for (const Case& k : {Case{&GameController::NextLevel, "GamePlay", 2}, Case{&GameController::MainMenu, "MainMenu", 1}}) {
    // A new start for each button sets the level back to 1 and brings a loading screen that is
    // hidden again.
    c = start(1);
    (c->*k.button)();
    EXPECT_TRUE(shown("Canvas/Loading")) << k.scene;
    EXPECT_EQ(FakeLoadingScript::sceneNameToLoad, k.scene);
    EXPECT_EQ(session().CurrentLevel, k.level) << k.scene;
    EXPECT_FALSE(SceneManager::loadPending()) << "nothing loads before the bar is full";
  }
}

TEST_F(ControllerTest, WithoutALoadingScreenTheSceneStillLoads) {
  GameController* c = start(1);
  c->loadingScreen = nullptr;
  c->RetryLevel();
  EXPECT_TRUE(Log::contains("no loading screen assigned; loading \"Levels\" directly"));
  // Pending at once, with no frame run, whereas with a loading screen nothing is pending until the
  // bar is full.
  EXPECT_TRUE(SceneManager::loadPending());
}

TEST_F(ControllerTest, WatchAdClosesTheHealthOfferEvenWithoutAnAdManager) {
  GameController* c = start(1);
  // Asserted first, because shown() is also false for a missing object, and the check below would
  // then pass without proving anything.
  ASSERT_TRUE(shown("Canvas/HealthOffer"));
  c->WatchAdButon();
  EXPECT_FALSE(shown("Canvas/HealthOffer"));
}

TEST_F(ControllerTest, ResetClearsTheRunAndWritesAFreshStamp) {
  GameController* c = start(1);
  SaveData& d = *SaveData::Instance;
  // Each flag starts opposite to the value the reset must leave. ModeSelected goes the other way
  // from the locks: it ends up true.
  d.OldLockUnlock = d.CardLockUnlock = d.PasswordLockUnlock = d.FuelEnter = d.BatteryPlace = true;
  d.ModeSelected = false;
  // Progress is not part of the run, so this 3 must survive the reset.
  d.Level = 3;
  Prefs::setInt(PrefKeys::privacy, 1);
  Prefs::setInt(PrefKeys::lives, 2);
  c->ResetValueFunction();
  EXPECT_FALSE(Prefs::hasKey(PrefKeys::privacy));
  EXPECT_FALSE(Prefs::hasKey(PrefKeys::lives));
  EXPECT_TRUE(Prefs::hasKey(PrefKeys::lastsavedate1));
  // The values below come from the reloaded record, so the reset must have saved them itself. They
  // are read through Instance, since d was bound before the reload.
  reload();
  EXPECT_FALSE(SaveData::Instance->OldLockUnlock || SaveData::Instance->CardLockUnlock ||
               SaveData::Instance->PasswordLockUnlock || SaveData::Instance->FuelEnter || SaveData::Instance->BatteryPlace);
  EXPECT_TRUE(SaveData::Instance->ModeSelected);
  EXPECT_EQ(SaveData::Instance->Level, 3);
}

TEST_F(ControllerTest, SoundSettingOfTheRecordSetsTheMasterVolume) {
  reload();
  SaveData::Instance->SoundCheck = false;
  // Saved before the start, so the setting is in the stored record when the controller applies it.
  SaveLoad::SaveProgress();
  start(1);
  EXPECT_EQ(AudioSource::masterVolume(), 0.0f);
}

// Controllers built in code for the configuration faults the start logs.
class ControllerFaultTest : public StateTest {};

TEST_F(ControllerFaultTest, ConfigurationFaultsAreLoggedAndTheStartCarriesOn) {
  World::get().createObject("SFXController");
  GameObject* o = World::get().createObject("GameController");
  o->tag = "GameController";
  auto* c = o->addComponent<GameController>();
  Level_Data level;
  // The second objective has no text, which earns the warning for Objective->2. Neither has a
  // marker object, and that must not stop the start.
  level.Objectives = {{nullptr, "Go"}, {nullptr, ""}};
  // Rewards and secondary spawns are switched on with no rewards or players behind them.
  level.GiveReward = true;
  level.EnableSecondarySpawns = true;
  c->Levels = {level};
  frames(1);
  EXPECT_TRUE(Log::contains("[error] No Players have been assigned in the inspector !"));
  EXPECT_TRUE(Log::contains("[warning] Please write insctruction for Level->1 Objective->2 in the inspector !"));
  EXPECT_TRUE(Log::contains("[error] No Rewards have been defined in the inspector !"));
  // In spite of the faults, the start has counted both objectives and made the first one current.
  EXPECT_EQ(GameManager::Instance().Objectives, 2);
  EXPECT_EQ(c->FinishCount, 1);

  // No reasons were set up on this controller, so even index 0 is past the end.
  c->SetGameOverReason(0);
  EXPECT_TRUE(Log::contains("[error] Game over reason for index 0 does not exist !"));
}

TEST_F(ControllerFaultTest, ALevelWithoutObjectivesAndAMissingLevelAreLogged) {
  World::get().createObject("SFXController");
  GameObject* o = World::get().createObject("GameController");
  o->tag = "GameController";
  auto* c = o->addComponent<GameController>();
  c->Levels = {Level_Data{}};
  frames(1);
  EXPECT_TRUE(Log::contains("[error] No Objectives have been defined in the inspector !"));

  // The second controller holds one level while the session asks for level 2, one past its list.
  GameManager::Instance().CurrentLevel = 2;
  GameObject* o2 = World::get().createObject("Other");
  auto* c2 = o2->addComponent<GameController>();
  c2->Levels = {Level_Data{}};
  frames(1);
  EXPECT_TRUE(Log::contains("[error] Level->2 has not been assigned in the inspector !"));
  EXPECT_FALSE(c2->isTimerEnabled);
}

// Builds a tutorial in code beside a controller whose level has one objective, so that finishing
// the tutorial shows as Objectives going from 1 to 0.
class TutorialTest : public StateTest {
 protected:
  GameTutorial* build(int messages) {
    World::get().createObject("SFXController");
    GameObject* g = World::get().createObject("GameController");
    g->tag = "GameController";
    auto* c = g->addComponent<GameController>();
    Level_Data level;
    level.Objectives = {{nullptr, "Read the notes"}};
    c->Levels = {level};
    GameObject* t = World::get().createObject("Tutorial");
    panel = World::get().createObject("MsgPanel", &t->transform());
    // Panel and messages start hidden, so whatever is visible after build() was shown by the
    // tutorial itself.
    panel->setActive(false);
    auto* tut = t->addComponent<GameTutorial>();
    tut->MsgPanel = panel;
    for (int i = 0; i < messages; ++i) {
      GameObject* m = World::get().createObject("Msg" + std::to_string(i + 1), &panel->transform());
      m->setActive(false);
      tut->Instruction.push_back(m);
    }
    // The frame lets controller and tutorial start, and the first message is up when build()
    // returns.
    frames(1);
    return tut;
  }
  // Set by build() and null until then.
  GameObject* panel = nullptr;
};

TEST_F(TutorialTest, MessagesFollowOneAnotherAndTheLastCompletesAnObjectiveThreeSecondsLater) {
  GameTutorial* t = build(2);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(t->Instruction[0]->activeSelf());
  // True while a message is waiting to be acknowledged, and false in the gap before the next one.
  EXPECT_TRUE(t->nextMsg);
  EXPECT_EQ(t->x, 1);

  // Takes the number of the message being acknowledged, counted from 1, so this closes
  // Instruction[0]. Instruction[1] follows three seconds later.
  t->ShowInstruction(1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(t->Instruction[0]->activeSelf());
  EXPECT_FALSE(t->nextMsg);
  // Three seconds are 180 frames. Checks at 179 and 181 leave one frame on each side for rounding.
  frames(179);
  EXPECT_FALSE(t->Instruction[1]->activeSelf());
  frames(2);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(t->Instruction[1]->activeSelf());

  // With no message left to show, the same three-second wait ends in a completed objective
  // instead.
  t->ShowInstruction(2);
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
  frames(179);
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
  frames(2);
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
}

TEST_F(TutorialTest, AcknowledgementsOutOfTurnChangeNothing) {
  GameTutorial* t = build(3);
  struct Case {
    int count;
    const char* what;
  };
  // Message 1 of 3 is showing, so 1 is the one number that would be accepted. These lie on both
  // sides of it, and 4 is also past the list.
  for (Case k : {Case{2, "ahead"}, Case{0, "zero"}, Case{-1, "negative"}, Case{4, "past the end"}}) {
    t->ShowInstruction(k.count);
    EXPECT_EQ(t->x, 1) << k.what;
    EXPECT_TRUE(t->nextMsg) << k.what;
    EXPECT_TRUE(panel->activeSelf()) << k.what;
  }
  // No frame runs before the next call, so that call falls inside the three-second gap.
  t->ShowInstruction(1);
  // While no message is showing even the expected number is refused.
  t->ShowInstruction(2);
  EXPECT_EQ(t->x, 2);
  EXPECT_FALSE(t->Instruction[1]->activeSelf());
}

}  // namespace
