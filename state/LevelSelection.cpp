/*
 * Enables the level buttons according to saved progress and carries a press through to the next
 * scene. PlayLevel records the choice in the session and starts LevelStart, which stores the
 * loading operation in async; Update reads its progress from there to move the fill bar.
 */
#include "state/LevelSelection.h"

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/SaveLoad.h"

using namespace bz;

BZ_COMPONENT(LevelSelection) {
  t.field("PreviousScene", &LevelSelection::PreviousScene);
  t.field("NextScene", &LevelSelection::NextScene);
  t.field("Locked", &LevelSelection::Locked);
  t.field("PlayableLevels", &LevelSelection::PlayableLevels);
  t.field("LoadingScreen", &LevelSelection::LoadingScreen);
  t.field("FillBar", &LevelSelection::FillBar);
  t.field("LevelButtons", &LevelSelection::LevelButtons);
  t.field("SequenceID", &LevelSelection::SequenceID);
  t.op("PlayLevel", &LevelSelection::PlayLevel);
  t.op("BackBtn", &LevelSelection::BackBtn);
  t.op("ShowAds", &LevelSelection::ShowAds);
  t.op("LevelStart", &LevelSelection::LevelStart);
}

void LevelSelection::Start() {
  if (FillBar) FillBar->setValue(0.0f);
  // Time scale and audio pause are global, so a scene left while paused would otherwise leave this
  // one frozen and silent.
  Time::setTimeScale(1.0f);
  AudioSource::setPaused(false);
  if (LoadingScreen) LoadingScreen->setActive(false);
  GameManager& session = GameManager::Instance();
  // MainMenu shares this flag: whichever screen starts first in the process loads the save, and
  // the other keeps the record in memory.
  if (!session.Initialized) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
    session.Initialized = true;
  }
  const int32_t unlocked = SaveData::Instance ? SaveData::Instance->Level : 1;
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    if (!LevelButtons[i]) continue;
    const int32_t n = int32_t(i);
    // Indices start at 0 and Level at 1: with Level 3 and six playable levels, buttons 0, 1 and 2
    // are enabled. Without Locked just the playable limit applies.
    LevelButtons[i]->interactable = Locked ? n < unlocked && n < PlayableLevels : n < PlayableLevels;
  }
}

void LevelSelection::Update() {
  if (!async || !FillBar) return;
  // Progress from 0.9 upwards is drawn as a full bar.
  FillBar->setValue(async->progress >= 0.9f ? 1.0f : async->progress);
}

void LevelSelection::PlayLevel(int level) {
  GameManager& session = GameManager::Instance();
  session.CurrentLevel = level;
  session.SessionStatus = 1;
  if (LoadingScreen) LoadingScreen->setActive(true);
  startCoroutine(LevelStart());
}

Routine LevelSelection::LevelStart() {
  async = SceneManager::loadSceneAsync(SceneName(NextScene));
  if (LoadingScreen) LoadingScreen->setActive(true);
  // The wait captures this local pointer by value, so its test does not read the component's
  // member; a null operation ends the wait at once.
  AsyncOperation* op = async;
  co_await WaitUntil([op] { return !op || op->isDone; });
}

void LevelSelection::BackBtn() { SceneManager::loadScene(SceneName(PreviousScene)); }

void LevelSelection::ShowAds(int) {}
