/*
 * Runs one level from set-up to outcome. Start copies the level and player numbers from the
 * GameManager session, places items and players, and removes the other levels. After that Update
 * drives the timer and the fall check, while OnLevelCheck reads the session's objective count and
 * status to reveal the next finish point or start OnLevelStatus, which shows the result panel. The
 * button handlers undo any freeze before leaving through the loading screen. currentLevel counts
 * from 1; currentPlayer starts that way too but is a zero-based index once SwitchPlayer has run.
 */
#include "state/GameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/data/load_context.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/ui.h"
#include "state/Counnter.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"
#include "state/SaveLoad.h"
#include "state/SceneServices.h"

using namespace bz;

bool GameController::CarEndTrue = true;
int32_t GameController::AdsCounter = 2;
int32_t GameController::AdsCounter2 = 2;

BZ_COMPONENT(GameController) {
  t.field("Belzora", &GameController::Belzora);
  t.field("Hulvek", &GameController::Hulvek);
  t.field("PreviousScene", &GameController::PreviousScene);
  t.field("NextScene", &GameController::NextScene);
  t.field("Players", &GameController::Players);
  t.field("Game_Elements", &GameController::Game_Elements);
  t.field("SFX_Elements", &GameController::SFX_Elements);
  t.field("PlayableLevels", &GameController::PlayableLevels);
  t.field("Levels", &GameController::Levels);
  t.field("ReasonBased", &GameController::ReasonBased);
  t.field("States", &GameController::States);
  t.field("loadingScreen", &GameController::loadingScreen);
  t.field("GameWinDelay", &GameController::GameWinDelay);
  t.field("GameLooseDelay", &GameController::GameLooseDelay);
  t.field("SequenceID", &GameController::SequenceID);
  t.field("PlayerMain", &GameController::PlayerMain);
  t.field("AudioSource_Parent", &GameController::AudioSource_Parent);
  t.field("FX_AudioSource", &GameController::FX_AudioSource);
  t.field("TimerPaused", &GameController::TimerPaused);
  t.field("LevelTime", &GameController::LevelTime);
  t.field("isTimerEnabled", &GameController::isTimerEnabled);
  t.field("minutes", &GameController::minutes);
  t.field("seconds", &GameController::seconds);
  t.field("currentLevel", &GameController::currentLevel);
  t.field("currentPlayer", &GameController::currentPlayer);
  t.field("FinishCount", &GameController::FinishCount);
  t.field("Rewardamount", &GameController::Rewardamount);
  t.field("StartLevel", &GameController::StartLevel);
  t.field("StartPlayer", &GameController::StartPlayer);
  t.field("ObjectivesLeft", &GameController::ObjectivesLeft);
  t.field("reward", &GameController::reward);
  t.field("TimePerct", &GameController::TimePerct);
  t.field("HealthOfferPanel", &GameController::HealthOfferPanel);
  t.op("SwitchControls", &GameController::SwitchControls);
  t.op("ActivatePlayer", &GameController::ActivatePlayer);
  t.op("ShowInstruction", &GameController::ShowInstruction);
  t.op("ActivateFinishPoint", &GameController::ActivateFinishPoint);
  t.op("SoundFunction", &GameController::SoundFunction);
  t.op("GameTimer", &GameController::GameTimer);
  t.op("OnLevelCheck", &GameController::OnLevelCheck);
  t.op("SetGameOverReason", &GameController::SetGameOverReason);
  t.op("GiveRewards", &GameController::GiveRewards);
  t.op("DisableAudio", &GameController::DisableAudio);
  t.op("OnLevelStatus", &GameController::OnLevelStatus);
  t.op("UpdateLevel", &GameController::UpdateLevel);
  t.op("PauseGame", &GameController::PauseGame);
  t.op("ResumeGame", &GameController::ResumeGame);
  t.op("RetryLevel", &GameController::RetryLevel);
  t.op("NextLevel", &GameController::NextLevel);
  t.op("MainMenu", &GameController::MainMenu);
  t.op("ResetValueFunction", &GameController::ResetValueFunction);
  t.op("WatchAdButon", &GameController::WatchAdButon);
  t.field("FallLimit", &GameController::FallLimit);
  // Every level the game can reach must hold what a level needs; a missing piece would drop the
  // player into an empty level, so it is a data fault the validator reports.
  t.check([](const GameController& c, LoadContext& ctx) {
    // Having more levels than PlayableLevels is accepted; only a shortage is a fault.
    if (int32_t(c.Levels.size()) < c.PlayableLevels)
      ctx.fault("PlayableLevels is " + std::to_string(c.PlayableLevels) + " but only " + std::to_string(c.Levels.size()) +
                " levels are defined");
    for (size_t i = 0; i < c.Levels.size(); ++i) {
      const Level_Data& l = c.Levels[i];
      auto scope = ctx.field("Levels");
      auto at = ctx.index(i);
      const std::string n = "level " + std::to_string(i + 1);
      // The continue is needed because the next check dereferences LevelObject.
      if (!l.LevelObject) { ctx.fault(n + " has no LevelObject"); continue; }
      if (l.LevelObject->transform().childCount() == 0) ctx.fault(n + ": its root \"" + l.LevelObject->path() + "\" is empty");
      if (!l.PrimaryPlayer.SpawnPoint) ctx.fault(n + " has no primary spawn point");
      if (l.Objectives.empty()) ctx.fault(n + " has no objectives");
      if (l.Items.empty()) ctx.fault(n + " places no items");
      for (size_t k = 0; k < l.Items.size(); ++k)
        if (!l.Items[k].Item || !l.Items[k].SpawnPoint) ctx.fault(n + ": item " + std::to_string(k) + " lacks its object or spawn point");
      // GameTimer returns at once when LevelTime is zero, so a timed level without time could
      // never run out.
      if (l.isTimeBased && l.Minutes * 60 + l.Seconds <= 0) ctx.fault(n + " is timed but has no time");
      if (l.GiveReward && l.RewardLevels.empty()) ctx.fault(n + " gives rewards but has no reward bands");
    }
  });
}

namespace {

// Panels and effects may be left unassigned, so a null object is simply skipped.
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// The session status text that marks a lost level; GameTimer, OnLevelCheck and OnLevelStatus all
// compare against it.
const char* kLoose = "Loose";

// The static object below registers this section during program start-up. The static counters are
// reported even without a controller; "present" then turns false and the instance fields are left
// out.
struct ControllerDump {
  ControllerDump() {
    DumpSections::add("controller", [] {
      nlohmann::json j;
      j["AdsCounter"] = GameController::AdsCounter;
      j["AdsCounter2"] = GameController::AdsCounter2;
      j["CarEndTrue"] = GameController::CarEndTrue;
      const GameController* c = World::get().findObjectOfType<GameController>(true);
      if (!c) {
        j["present"] = false;
        return j;
      }
      j["present"] = true;
      j["path"] = c->gameObject()->path();
      j["currentLevel"] = c->currentLevel;
      j["currentPlayer"] = c->currentPlayer;
      j["isTimerEnabled"] = c->isTimerEnabled;
      j["TimerPaused"] = c->TimerPaused;
      j["LevelTime"] = c->LevelTime;
      j["minutes"] = c->minutes;
      j["seconds"] = c->seconds;
      j["FinishCount"] = c->FinishCount;
      j["ObjectivesLeft"] = c->ObjectivesLeft;
      j["Rewardamount"] = c->Rewardamount;
      j["reward"] = c->reward;
      j["TimePerct"] = c->TimePerct;
      return j;
    });
  }
} controllerDump;

}  // namespace

// Maps the one-based level number to its entry, or to null when out of range, which callers must
// test. With three levels, number 3 gives index 2, while 0 and 4 give null. The pointer leads into
// Levels, so it must not be kept across a resize of that list.
Level_Data* GameController::currentLevelData() {
  if (currentLevel < 1 || currentLevel > int32_t(Levels.size())) return nullptr;
  return &Levels[size_t(currentLevel - 1)];
}

bool GameController::hasObjectives() {
  Level_Data* l = currentLevelData();
  return l && !l->Objectives.empty();
}

// ---- set-up -----------------------------------------------------------------------------------

void GameController::Start() {
  GameManager& session = GameManager::Instance();
  session.GameStatus.clear();
  Time::setTimeScale(1.0f);
  AudioSource::setPaused(false);

  currentLevel = StartLevel = session.CurrentLevel;
  currentPlayer = StartPlayer = session.CurrentPlayer;

  Level_Data* level = currentLevelData();
  if (!level) logError("Level->" + std::to_string(currentLevel) + " has not been assigned in the inspector !");
  isTimerEnabled = level && level->isTimeBased;
  show(Game_Elements.Timer, isTimerEnabled);

  // The session outlives this scene's controller, so progress is loaded on the first level entered
  // and not again on a retry or next level.
  if (!session.Initialized) InitializeGame();
  // The order matters: InitializeLevel hides all players and this level's finish points, so
  // SpawnPlayers and ActivateFinishPoint must come later to show the right ones. ActivateLevel
  // also sets the objective count that later checks rely on.
  InitializeLevel();
  InitializeAudio(nullptr, "FX_AudioSource");
  SpawnPlayers();
  ActivateLevel();
  if (hasObjectives()) ActivateFinishPoint();

  // Practice leaves the two task preferences as they are; the other three settings reset them to
  // 0. Medium is handled exactly like easy, and only hard shows Hulvek.
  switch (GameManager::currentSelectedDifficultyLevel) {
    case DifficultyLevel::PRACTICE:
      show(Belzora, false);
      show(Hulvek, false);
      break;
    case DifficultyLevel::EASY:
    case DifficultyLevel::MEDIUM:
      show(Belzora, true);
      show(Hulvek, false);
      Prefs::setInt(PrefKeys::task1, 0);
      Prefs::setInt(PrefKeys::task2, 0);
      break;
    case DifficultyLevel::HARD:
      show(Belzora, true);
      show(Hulvek, true);
      Prefs::setInt(PrefKeys::task1, 0);
      Prefs::setInt(PrefKeys::task2, 0);
      break;
  }
  // Repeated here because InitializeGame, which also applies the sound setting, is skipped once
  // the session is initialized.
  SoundFunction();
}

// Puts a new SaveData in place of any earlier one before loading, so calling this again would drop
// changes not yet saved.
void GameController::InitializeGame() {
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  GameManager::Instance().Initialized = true;
  SaveLoad::SaveProgress();
  SoundFunction();
}

void GameController::InitializeLevel() {
  Time::setTimeScale(1.0f);
  show(Game_Elements.LevelComplete, false);
  show(Game_Elements.FinalComplete, false);
  show(Game_Elements.LevelFailed, false);
  show(Game_Elements.GameExit, false);
  show(Game_Elements.PauseMenu, false);
  show(Game_Elements.HelpScreen, false);

  if (Players.empty()) {
    logError("No Players have been assigned in the inspector !");
  } else {
    for (Player_Attributes& p : Players) {
      show(p.PlayerObject, false);
      if (p.PlayerControls) {
        // Zero alpha only makes the controls invisible; the other two flags stop them from
        // reacting to input or blocking what lies behind them.
        p.PlayerControls->alpha = 0.0f;
        p.PlayerControls->interactable = false;
        p.PlayerControls->blocksRaycasts = false;
      }
    }
  }

  Level_Data* level = currentLevelData();
  // Without a valid level the panels and players have still been reset, but no finish points or
  // items are touched.
  if (!level) return;
  if (!level->Objectives.empty()) {
    for (size_t i = 0; i < level->Objectives.size(); ++i) {
      Objectives_Info& o = level->Objectives[i];
      show(o.FinishPoint, false);
      if (o.Instruction.empty())
        logWarning("Please write insctruction for Level->" + std::to_string(GameManager::Instance().CurrentLevel) +
                   " Objective->" + std::to_string(i + 1) + " in the inspector !");
    }
  } else {
    logError("No Objectives have been defined in the inspector !");
  }
  // SetPlayerPosition moves any object, not just players, and skips an item that lacks its object
  // or spawn point.
  for (ItemSpawner& item : level->Items) SetPlayerPosition(item.Item, item.SpawnPoint);
  if (level->GiveReward && level->RewardLevels.empty()) logError("No Rewards have been defined in the inspector !");
}

// Creates the effects source as a child of the SFXController object, making that parent too if the
// scene has none. OnLevelCheck later plays the win and loss sounds through FX_AudioSource. The
// first parameter is ignored.
void GameController::InitializeAudio(GameObject* /*obj*/, const std::string& name) {
  AudioSource_Parent = GameObject::find("SFXController");
  if (!AudioSource_Parent) {
    logError("No SFXController object in the scene; effects play from the scene root");
    AudioSource_Parent = World::get().createObject("SFXController");
  }
  GameObject* fx = World::get().createObject(name, &AudioSource_Parent->transform());
  fx->transform().setPositionAndRotation(AudioSource_Parent->transform().position(), AudioSource_Parent->transform().rotation());
  fx->addComponent<AudioSource>()->priority = 128;
  FX_AudioSource = GameObject::find(name);
}

void GameController::SpawnPlayers() {
  if (Players.empty()) return;
  const int32_t count = int32_t(Players.size());
  // currentPlayer is still one-based here: with two players, 1 and 2 pass and 3 is refused.
  if (currentPlayer - 1 >= count || currentPlayer < 1) {
    logError("Player->" + std::to_string(currentPlayer) + " has not been assigned in the inspector !");
    return;
  }
  Level_Data* level = currentLevelData();
  if (!level) return;
  const PlayerSpawn& primary = level->PrimaryPlayer;
  if (!validPlayer(primary.PlayerIndex)) {
    logError("Player at Index->" + std::to_string(primary.PlayerIndex) + " has not been assigned in the inspector !");
  } else {
    // A character picked on the selection screen wins over the level's own choice.
    const int32_t who = GameManager::Instance().SessionStatus == 1 ? currentPlayer - 1 : primary.PlayerIndex;
    // The character is placed before SwitchPlayer activates it, so it does not appear at its old
    // position first. A picked player number 2 becomes index 1, and SwitchPlayer then stores that
    // index in currentPlayer.
    SetPlayerPosition(Players[size_t(who)].PlayerObject, primary.SpawnPoint);
    SwitchPlayer(who, true);
  }
  if (!level->EnableSecondarySpawns) return;
  if (level->SecondaryPlayers.empty()) {
    logWarning("You have not specified any secondary players for Level->" + std::to_string(currentLevel));
    return;
  }
  // Secondary players are only moved to their spawn points; this loop does not activate them or
  // give them controls.
  for (const PlayerSpawn& s : level->SecondaryPlayers) {
    if (s.PlayerIndex == primary.PlayerIndex)
      logError("Secondary player at Index->" + std::to_string(s.PlayerIndex) + " already specified as primary !");
    else if (!validPlayer(s.PlayerIndex))
      logError("Player at Index->" + std::to_string(s.PlayerIndex) + " has not been assigned in the inspector !");
    else
      SetPlayerPosition(Players[size_t(s.PlayerIndex)].PlayerObject, s.SpawnPoint);
  }
}

// Keeps the current level and destroys the others. The entries stay in Levels, so indices still
// hold, but the object pointers of the removed ones must not be used afterwards. If currentLevel
// is out of range, no entry matches and every level is removed.
void GameController::ActivateLevel() {
  for (size_t i = 0; i < Levels.size(); ++i) {
    Level_Data& l = Levels[i];
    if (int32_t(i) == currentLevel - 1) {
      show(l.LevelObject, true);
    } else {
      // The spawn point is destroyed on its own as well, which covers one placed outside the
      // level's root, and it goes first, while the root has not yet been destroyed.
      if (l.PrimaryPlayer.SpawnPoint) destroy(l.PrimaryPlayer.SpawnPoint->gameObject());
      if (l.LevelObject) destroy(l.LevelObject);
    }
  }
  Level_Data* level = currentLevelData();
  if (!level) return;
  // The session's count decides the outcome; ObjectivesLeft is a copy that OnLevelCheck refreshes.
  GameManager::Instance().Objectives = ObjectivesLeft = int32_t(level->Objectives.size());
  // A level of 2 minutes 30 seconds starts at 150.
  LevelTime = float(level->Minutes * 60 + level->Seconds);
}

// Takes a zero-based index. When isActive is set, the previous PlayerMain is hidden before the new
// one is shown; otherwise it stays visible beside it.
void GameController::SwitchPlayer(int32_t PlayerIndex, bool isActive) {
  if (!validPlayer(PlayerIndex)) {
    logError("Player at index-> " + std::to_string(PlayerIndex) + " does not exist !");
    return;
  }
  if (PlayerMain && isActive) PlayerMain->setActive(false);
  // Must come before SwitchControls, which picks the active control group by comparing each index
  // with currentPlayer.
  currentPlayer = PlayerIndex;
  SwitchControls();
  ActivatePlayer(currentPlayer);
}

void GameController::SwitchControls() {
  for (size_t i = 0; i < Players.size(); ++i) {
    Player_Attributes& p = Players[i];
    const bool current = int32_t(i) == currentPlayer;
    // Players other than the current one are not hidden here; InitializeLevel and SwitchPlayer
    // take care of that.
    if (current) show(p.PlayerObject, true);
    if (p.PlayerControls) {
      p.PlayerControls->alpha = current ? 1.0f : 0.0f;
      p.PlayerControls->interactable = current;
      p.PlayerControls->blocksRaycasts = current;
    }
  }
}

void GameController::ActivatePlayer(int32_t PlayerIndex) {
  if (!validPlayer(PlayerIndex)) return;
  // PlayerMain is the object CatchFallingPlayer watches and the one the next SwitchPlayer hides.
  PlayerMain = Players[size_t(PlayerIndex)].PlayerObject;
  show(PlayerMain, true);
}

void GameController::DeactivatePlayer(int32_t /*PlayerIndex*/, bool isActive) {
  if (isActive) show(PlayerMain, false);
}

void GameController::SetPlayerPosition(GameObject* Player, Transform* Position) {
  if (!Player || !Position) return;
  Player->transform().setPositionAndRotation(Position->position(), Position->rotation());
}

// FinishCount is the index of the next instruction and thus also the number already shown. It
// advances even when there is no text object, because ActivateFinishPoint relies on it to find its
// place.
void GameController::ShowInstruction() {
  Level_Data* level = currentLevelData();
  if (!level || FinishCount < 0 || FinishCount >= int32_t(level->Objectives.size())) return;
  if (Game_Elements.InstructionText) Game_Elements.InstructionText->text = level->Objectives[size_t(FinishCount)].Instruction;
  ++FinishCount;
}

// Moves the visible finish point one objective onward, with ShowInstruction advancing the count.
// With three objectives, the first call shows point 0 and leaves FinishCount at 1; the second
// hides 0 and shows 1; the third hides 1 and shows 2. A fourth call finds the count at 3, hides
// the last point and returns.
void GameController::ActivateFinishPoint() {
  Level_Data* level = currentLevelData();
  if (!level || level->Objectives.empty()) return;
  std::vector<Objectives_Info>& list = level->Objectives;
  const int32_t n = int32_t(list.size());
  int32_t next = 0;
  if (FinishCount != 0) {
    if (FinishCount >= n) {
      show(list.back().FinishPoint, false);
      return;
    }
    show(list[size_t(FinishCount - 1)].FinishPoint, false);
    next = FinishCount;
  }
  show(list[size_t(next)].FinishPoint, true);
  ShowInstruction();
}

void GameController::SoundFunction() {
  // Before any save data exists, sound counts as on.
  const bool on = !SaveData::Instance || SaveData::Instance->SoundCheck;
  AudioSource::setMasterVolume(on ? 1.0f : 0.0f);
}

// ---- timer and outcome ------------------------------------------------------------------------

void GameController::Update() {
  if (isTimerEnabled) GameTimer();
  CatchFallingPlayer();
}

// A player who slips through the house (below the basement) is put back at the level's spawn.
void GameController::CatchFallingPlayer() {
  if (!PlayerMain || PlayerMain->transform().position().y >= FallLimit) return;
  Level_Data* level = currentLevelData();
  Transform* spawn = level ? level->PrimaryPlayer.SpawnPoint : nullptr;
  // Levels other than the current one lose their spawn points in ActivateLevel, so the object is
  // tested before its position is read.
  if (!spawn || spawn->gameObject()->isDestroyed()) return;
  log("Player fell out of the world at " + std::to_string(PlayerMain->transform().position().y) +
      "; put back at the spawn of level " + std::to_string(currentLevel));
  // A character controller is moved through its own teleport, which receives only the spawn's yaw;
  // any other player takes the full rotation.
  if (auto* cc = PlayerMain->getComponent<CharacterController>()) cc->teleport(spawn->position(), spawn->eulerAngles().y);
  else SetPlayerPosition(PlayerMain, spawn);
}

void GameController::GameTimer() {
  GameManager& session = GameManager::Instance();
  // The clock stands still when paused, lost or out of objectives. The LevelTime test also makes
  // the loss below fire once, since time that has reached zero returns here on the next frame.
  if (TimerPaused || LevelTime <= 0.0f || session.GameStatus == kLoose || session.Objectives < 1) return;
  LevelTime -= Time::deltaTime();
  // The last step usually overshoots below zero; the display stops at 00:00, not "-01:-01".
  const float shownTime = std::max(LevelTime, 0.0f);
  // For 75.4 seconds left, the division gives 1 minute and the remainder 15 seconds, shown as
  // "Timer: 01:15".
  minutes = int32_t(std::floor(shownTime / 60.0f));
  seconds = int32_t(std::floor(std::fmod(shownTime, 60.0f)));
  if (Text* t = Game_Elements.Timer_txt) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "Timer: %02d:%02d", minutes, seconds);
    t->text = buf;
  }
  // In the last 15 seconds the text turns red and the countdown effect runs. Zero itself is
  // excluded so that the final step falls through to the loss branch.
  if (LevelTime > 0.0f && LevelTime <= 15.0f) {
    if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->color = Color{1, 0, 0, 1};
    show(SFX_Elements.CountDown, true);
    if (session.Objectives <= 0) show(SFX_Elements.CountDown, false);
  } else if (LevelTime <= 0.0f && session.GameStatus != kLoose && session.Objectives >= 1) {
    show(SFX_Elements.CountDown, false);
    session.GameLoose(0);
  }
}

// Decides what follows a change in the session, so the objective count and status must be up to
// date before the call. With two objectives left and no loss, the next finish point appears; with
// two left and a loss, the failure sequence starts; with none left, rewards and the completion
// sequence follow.
void GameController::OnLevelCheck(int32_t reasonIndex) {
  GameManager& session = GameManager::Instance();
  ObjectivesLeft = session.Objectives;
  const bool lost = session.GameStatus == kLoose;
  AudioSource* fx = FX_AudioSource ? FX_AudioSource->getComponent<AudioSource>() : nullptr;
  if (session.Objectives >= 1 && !lost) {
    if (hasObjectives()) ActivateFinishPoint();
    else logWarning("No Objectives have been defined in the inspector !");
    return;
  }
  if (session.Objectives != 0) {
    if (!lost) return;   // only a negative count gets here
    DisableAudio();
    if (ReasonBased) SetGameOverReason(reasonIndex);
    if (fx) fx->playOneShot(SFX_Elements.LevelFailedSFX);
    startCoroutine(OnLevelStatus());
    return;
  }
  // FinishCount has reached the number of objectives once the last point was shown, so this call
  // hides that point instead of revealing another.
  if (hasObjectives()) ActivateFinishPoint();
  else logWarning("No Objectives have been defined in the inspector !");
  Level_Data* level = currentLevelData();
  if (level && level->GiveReward) GiveRewards();
  DisableAudio();
  if (fx) fx->playOneShot(SFX_Elements.LevelCompleteSFX);
  startCoroutine(OnLevelStatus());
}

// An index outside States only logs an error and leaves the reason object, logo and text as they
// were.
void GameController::SetGameOverReason(int32_t reasonIndex) {
  if (!States.empty() && reasonIndex >= 0 && reasonIndex < int32_t(States.size())) {
    const GameOver& s = States[size_t(reasonIndex)];
    show(Game_Elements.ReasonObject, true);
    if (Game_Elements.GameOverLogo) Game_Elements.GameOverLogo->sprite = s.Icon;
    if (Game_Elements.GameOverText) Game_Elements.GameOverText->text = s.Reason;
  } else {
    logError("Game over reason for index " + std::to_string(reasonIndex) + " does not exist !");
  }
}

// Works out the share of time left and looks up the amount for one reward entry. With 45 of 120
// seconds left, TimePerct is 37.5 and the bands are compared with 37. Both band limits are
// inclusive, and a later matching band overrides an earlier one. If none matches, the previous
// value of reward is returned.
int32_t GameController::CalculateRewardAmount(int32_t index) {
  Level_Data* level = currentLevelData();
  if (!level) return reward;
  const int32_t limit = level->Minutes * 60 + level->Seconds;
  // A level without a time limit counts as having all of its time left.
  TimePerct = limit > 0 ? LevelTime / float(limit) * 100.0f : 100.0f;
  // Dropping the fraction leaves no gap between whole-number bands such as 0 to 37 and 38 to 100.
  // The finite test matters because converting infinity or NaN to an integer is undefined.
  const int32_t value = std::isfinite(TimePerct) ? int32_t(TimePerct) : 0;
  for (const Reward_Data& band : level->RewardLevels) {
    if (band.MinTime <= value && value <= band.MaxTime && index >= 0 && index < int32_t(band.RewardInfo.size()))
      reward = band.RewardInfo[size_t(index)].RewardAmount;
  }
  return reward;
}

void GameController::GiveRewards() {
  Level_Data* level = currentLevelData();
  const size_t bandIndex = size_t(currentLevel - 1);
  if (!level || bandIndex >= level->RewardLevels.size() || level->RewardLevels[bandIndex].RewardInfo.empty()) {
    logError("No rewards have been defined in the inspector !");
    return;
  }
  const std::vector<Reward_Info>& entries = level->RewardLevels[bandIndex].RewardInfo;
  for (size_t i = 0; i < entries.size(); ++i) {
    const RewardTypes type = entries[i].RewardType;
    if (type != RewardTypes::Coins && type != RewardTypes::Other) continue;
    // Each Coins or Other entry overwrites Rewardamount, so the field ends up with the amount of
    // the last one.
    Rewardamount = CalculateRewardAmount(int32_t(i));
    log("Reward # " + std::to_string(i) + "-> " + std::to_string(Rewardamount) + " " +
        (type == RewardTypes::Coins ? "Coins" : "Other"));
  }
}

void GameController::DisableAudio() {}

// Runs the end of a level over several frames: it stops the timers, waits for the win or loss
// delay, shows the panel, and freezes the game two seconds later. The status is read once before
// the delay, so a change during the wait does not switch branches.
Routine GameController::OnLevelStatus() {
  cancelInvoke();
  GameManager::Instance().PauseTimer();
  show(SFX_Elements.CountDown, false);
  if (GameManager::Instance().GameStatus == kLoose) {
    co_await WaitForSeconds(GameLooseDelay);
    show(Game_Elements.LevelFailed, true);
  } else {
    // Progress is saved before the delay, so leaving during the wait does not lose the unlocked
    // level.
    UpdateLevel();
    co_await WaitForSeconds(GameWinDelay);
    show(currentLevel == PlayableLevels ? Game_Elements.FinalComplete : Game_Elements.LevelComplete, true);
  }
  co_await WaitForSeconds(2.0f);
  // The game freezes behind the panel, unless the player already answered it: a freeze then
  // would stop the loading screen that button put up, for good.
  if (!leaving_) Time::setTimeScale(0.0f);
}

// Only finishing the level that the save stands at moves it on. With a saved Level of 4,
// completing level 4 stores 5, while replaying level 2 changes nothing.
void GameController::UpdateLevel() {
  if (!SaveData::Instance) return;
  if (currentLevel == SaveData::Instance->Level) {
    ++SaveData::Instance->Level;
    SaveLoad::SaveProgress();
  }
}

// ---- buttons ----------------------------------------------------------------------------------

void GameController::PauseGame() {
  SceneServices::showInterstitial(true);
  AudioSource::setPaused(true);
  Time::setTimeScale(0.0f);
}

void GameController::ResumeGame() {
  // The counter goes from 2 to 1 on one resume and to 0 on the next, which shows the ad and starts
  // over, so every second resume shows one. Being static, it carries on across scene loads.
  if (--AdsCounter2 == 0) {
    SceneServices::showInterstitial(true);
    AdsCounter2 = 2;
  }
  Time::setTimeScale(1.0f);
  AudioSource::setPaused(false);
}

void GameController::RetryLevel() {
  // Set before anything else so that an OnLevelStatus still waiting does not freeze time again.
  // The session's CurrentLevel is untouched, so the reloaded scene starts the same level.
  leaving_ = true;
  Time::setTimeScale(1.0f);
  AudioSource::setPaused(false);
  SceneServices::loadThroughLoadingScreen(loadingScreen, SceneManager::activeSceneName());
}

void GameController::NextLevel() {
  // The last playable level has no successor, so nothing changes and no load begins.
  if (currentLevel == PlayableLevels) return;
  leaving_ = true;
  Time::setTimeScale(1.0f);
  AudioSource::setPaused(false);
  // Raised before the load because the next controller's Start takes its level from the session.
  // This controller's own currentLevel keeps the finished number.
  ++GameManager::Instance().CurrentLevel;
  SceneServices::loadThroughLoadingScreen(loadingScreen, SceneName(NextScene));
}

void GameController::MainMenu() {
  leaving_ = true;
  // A result panel or the pause menu may have left the time scale at 0, and the loading screen's
  // countdown needs running time to finish.
  Time::setTimeScale(1.0f);
  AudioSource::setPaused(false);
  SceneServices::loadThroughLoadingScreen(loadingScreen, SceneName(PreviousScene));
}

// Wipes the preferences and resets the listed progress flags. An existing SaveData is reused, so
// members not listed here, such as Level and SoundCheck, keep their values in memory. The wipe has
// to come first, or it would erase the stamp written at the end.
void GameController::ResetValueFunction() {
  Prefs::deleteAll();
  if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
  SaveData& d = *SaveData::Instance;
  d.PasswordLockUnlock = false;
  d.BatteryPlace = false;
  d.FuelEnter = false;
  d.CardLockUnlock = false;
  d.OldLockUnlock = false;
  d.ModeSelected = true;
  SaveLoad::SaveProgress();
  // Both branches stamp the same key, since Awake gives the instance that location. The wipe
  // removed the stored stamp, so saveStamp writes the new one immediately.
  if (Counnter::instance) Counnter::instance->savedate();
  else Counnter::saveStamp(PrefKeys::lastsavedate1);
}

void GameController::WatchAdButon() {
  // No result of the video is read here; the offer panel closes once the call returns, however the
  // video ends.
  SceneServices::showRewardBasedVideo();
  show(HealthOfferPanel, false);
}
