/*
 * Runs the character screen around one index, current, into the Players list. Start clears
 * leftover pause state, makes sure a progress record is loaded and draws the first character. Next
 * and Previous move the index and call GetPlayerInfo, which redraws everything that depends on it.
 * PlayLevel stores the choice in the session and starts the LevelStart coroutine, whose load
 * operation Update then reads to move the progress bar.
 */
#include "state/PlayerSelection.h"

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/SaveLoad.h"

using namespace bz;

BZ_RECORD(PlayerAttributes) {
  t.field("Name", &PlayerAttributes::Name);
  t.field("Info", &PlayerAttributes::Info);
  t.field("PlayerObject", &PlayerAttributes::PlayerObject);
  t.field("Speed", &PlayerAttributes::Speed);
  t.field("Handling", &PlayerAttributes::Handling);
  t.field("Acceleration", &PlayerAttributes::Acceleration);
  t.field("Locked", &PlayerAttributes::Locked);
  t.field("LevelRequired", &PlayerAttributes::LevelRequired);
}

BZ_RECORD(Selection_Elements) {
  t.field("LoadingScreen", &Selection_Elements::LoadingScreen);
  t.field("FillBar", &Selection_Elements::FillBar);
  t.field("Speed_Bar", &Selection_Elements::Speed_Bar);
  t.field("Handling_Bar", &Selection_Elements::Handling_Bar);
  t.field("Acceleration_Bar", &Selection_Elements::Acceleration_Bar);
  t.field("InfoText", &Selection_Elements::InfoText);
  t.field("PlayBtn", &Selection_Elements::PlayBtn);
  t.field("NextBtn", &Selection_Elements::NextBtn);
  t.field("PrevBtn", &Selection_Elements::PrevBtn);
}

BZ_COMPONENT(PlayerSelection) {
  t.field("PreviousScene", &PlayerSelection::PreviousScene);
  t.field("NextScene", &PlayerSelection::NextScene);
  t.field("Selection_UI", &PlayerSelection::Selection_UI);
  t.field("Players", &PlayerSelection::Players);
  t.field("SequenceID", &PlayerSelection::SequenceID);
  t.field("current", &PlayerSelection::current);
  t.op("Next", &PlayerSelection::Next);
  t.op("Previous", &PlayerSelection::Previous);
  t.op("PlayLevel", &PlayerSelection::PlayLevel);
  t.op("GetPlayerInfo", &PlayerSelection::GetPlayerInfo);
  t.op("BackBtn", &PlayerSelection::BackBtn);
  t.op("ShowAds", &PlayerSelection::ShowAds);
  t.op("LevelStart", &PlayerSelection::LevelStart);
}

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
// Attributes are on a scale of 0 to 100, so 75 fills the bar to 0.75.
void fill(Image* bar, int32_t value) {
  if (bar) bar->setFillAmount(float(value) / 100.0f);
}
}  // namespace

void PlayerSelection::Start() {
  // Time scale and audio pause are global, so a pause left on by the previous scene would carry
  // over into this one.
  Time::setTimeScale(1.0f);
  AudioSource::setPaused(false);
  if (Selection_UI.FillBar) Selection_UI.FillBar->setValue(0.0f);
  show(Selection_UI.LoadingScreen, false);
  GameManager& session = GameManager::Instance();
  // Once the flag is set, later visits skip this and keep the record in memory instead of
  // replacing it with the file's.
  if (!session.Initialized) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
    session.Initialized = true;
  }
  GetPlayerInfo();
}

void PlayerSelection::Update() {
  if (!async || !Selection_UI.FillBar) return;
  // Progress of 0.9 or more is drawn as a full bar, while 0.5 stays 0.5.
  Selection_UI.FillBar->setValue(async->progress >= 0.9f ? 1.0f : async->progress);
}

// Paging stops at either end: a key press past the last character must not pick one that
// does not exist.
void PlayerSelection::Next() {
  if (current + 1 >= int32_t(Players.size())) return;
  ++current;
  GetPlayerInfo();
}

void PlayerSelection::Previous() {
  if (current <= 0) return;
  --current;
  GetPlayerInfo();
}

void PlayerSelection::PlayLevel() {
  GameManager& session = GameManager::Instance();
  session.SessionStatus = 1;
  // The session counts characters from one: index 0 is stored as 1.
  session.CurrentPlayer = current + 1;
  startCoroutine(LevelStart());
}

Routine PlayerSelection::LevelStart() {
  async = SceneManager::loadSceneAsync(SceneName(NextScene));
  show(Selection_UI.LoadingScreen, true);
  // The wait captures this pointer by value, not the component; a null operation ends it at once.
  AsyncOperation* op = async;
  co_await WaitUntil([op] { return !op || op->isDone; });
}

void PlayerSelection::GetPlayerInfo() {
  if (Players.empty()) return;
  // An index outside the list falls back to the first character, which keeps the access below in
  // bounds.
  if (current < 0 || current >= int32_t(Players.size())) current = 0;
  for (size_t i = 0; i < Players.size(); ++i) show(Players[i].PlayerObject, int32_t(i) == current);
  PlayerAttributes& p = Players[size_t(current)];
  fill(Selection_UI.Speed_Bar, p.Speed);
  fill(Selection_UI.Handling_Bar, p.Handling);
  fill(Selection_UI.Acceleration_Bar, p.Acceleration);
  const int32_t level = SaveData::Instance ? SaveData::Instance->Level : 1;
  // Worked out again on each redraw: at level 3 a character requiring 5 is locked, at level 5 it
  // is open. Without a record the level counts as 1.
  p.Locked = level < p.LevelRequired;
  if (Selection_UI.InfoText) Selection_UI.InfoText->text = p.Locked ? p.Info : std::string();
  if (Selection_UI.PlayBtn) Selection_UI.PlayBtn->interactable = !p.Locked;
  show(Selection_UI.PrevBtn, current > 0);
  show(Selection_UI.NextBtn, current != int32_t(Players.size()) - 1);
}

void PlayerSelection::BackBtn() { SceneManager::loadScene(SceneName(PreviousScene)); }

void PlayerSelection::ShowAds(int) {}
