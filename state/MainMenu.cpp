/*
 * Runs the main menu: restores sound and mode from the save record, lets the player pick a
 * difficulty, and starts or resumes a game. The drop-down index is the shared key: it selects the
 * mode's text and difficulty in kModes and its saved name in names. Settings go through the record
 * and are written with SaveProgress, while the difficulty in force lives in GameManager. Start
 * loads the save before the other steps read it.
 */
#include "state/MainMenu.h"

#include "ads/InformationProvider.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/Counnter.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"
#include "state/SaveLoad.h"
#include "state/SceneServices.h"

using namespace bz;

MainMenu* MainMenu::instance = nullptr;

// Names the fields and operations for the registry; the strings are separate from the C++
// identifiers, so renaming a method does not rename its operation.
BZ_COMPONENT(MainMenu) {
  t.field("SoundPlayButton", &MainMenu::SoundPlayButton);
  t.field("SoundMuteButton", &MainMenu::SoundMuteButton);
  t.field("NextScene", &MainMenu::NextScene);
  t.field("HelpScreen", &MainMenu::HelpScreen);
  t.field("ExitDialogue", &MainMenu::ExitDialogue);
  t.field("SequenceID", &MainMenu::SequenceID);
  t.field("NewGamePanel", &MainMenu::NewGamePanel);
  t.field("ResumeButton", &MainMenu::ResumeButton);
  t.field("names", &MainMenu::names);
  t.field("dropDown", &MainMenu::dropDown);
  t.field("SelectName", &MainMenu::SelectName);
  t.field("ModeDetailText", &MainMenu::ModeDetailText);
  t.field("IndexValue", &MainMenu::IndexValue);
  t.field("revokeConsent", &MainMenu::revokeConsent);
  t.op("Dropdown_IndexChanged", &MainMenu::Dropdown_IndexChanged);
  t.op("ModeDetailFunction", &MainMenu::ModeDetailFunction);
  t.op("PlayBtn", &MainMenu::PlayBtn);
  t.op("ResetValue", &MainMenu::ResetValue);
  t.op("ResumeGame", &MainMenu::ResumeGame);
  t.op("SoundMuteFunction", &MainMenu::SoundMuteFunction);
  t.op("SoundPlayFunction", &MainMenu::SoundPlayFunction);
  t.op("SoundFunction", &MainMenu::SoundFunction);
  t.op("OpenExitPage", &MainMenu::OpenExitPage);
  t.op("Exit", &MainMenu::Exit);
  t.op("ShowRateUs", &MainMenu::ShowRateUs);
  t.op("MoreFunBtn", &MainMenu::MoreFunBtn);
  t.op("PrivicyPolicy", &MainMenu::PrivicyPolicy);
  t.op("ResetSaveData", &MainMenu::ResetSaveData);
  t.op("InitializeUI", &MainMenu::InitializeUI);
  t.op("PopulateList", &MainMenu::PopulateList);
  t.op("Exit_No", &MainMenu::Exit_No);
  t.op("ShowAds", &MainMenu::ShowAds);
  t.op("LeaderboardShowFunction", &MainMenu::LeaderboardShowFunction);
  t.op("SignIn", &MainMenu::SignIn);
}

namespace {

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// Gives the menu's methods a record even when none is in memory yet, by creating one and loading
// the stored progress into it.
SaveData& record() {
  if (!SaveData::Instance) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
  }
  return *SaveData::Instance;
}

struct Mode {
  DifficultyLevel difficulty;
  const char* detail;
};
// The position is the drop-down index and must agree with names: index 2 is "Normal" there and
// MEDIUM here. Reordering one list means reordering the other.
const Mode kModes[] = {
    {DifficultyLevel::PRACTICE, "This mode have no enemies. You just need to escape from belzora haunted house in best possible way."},
    {DifficultyLevel::EASY, "Your Enemy is on sleep mode. You can easily escape the place."},
    {DifficultyLevel::MEDIUM, "Belzora is awake of someone's presence in her house, Do not let her stop you escaping the house."},
    {DifficultyLevel::HARD, "This mode have both Belzora, Hulvek to stop you. You need to be on alert mode for escape."},
};

}  // namespace

MainMenu::MainMenu() : names{"Practice", "Easy", "Normal", "Hard"} {}

void MainMenu::Awake() { instance = this; }

void MainMenu::OnDestroy() {
  // If another menu has already set itself as the instance in Awake, destroying this one must not
  // clear that pointer.
  if (instance == this) instance = nullptr;
}

void MainMenu::Start() {
  // Both settings are global and would carry over from a scene left while paused.
  Time::setTimeScale(1.0f);
  AudioSource::setPaused(false);
  GameManager& session = GameManager::Instance();
  // Done once per process and shared with LevelSelection through the same flag; later visits keep
  // the record already in memory.
  if (!session.Initialized) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
    session.Initialized = true;
    SoundFunction();
  }
  InitializeUI();
  PopulateList();
  // Resume is offered while ModeSelected is false, the same state in which PlayBtn opens
  // NewGamePanel instead of starting at once.
  show(ResumeButton, !record().ModeSelected);
  if (SelectName) SelectName->text = "Selected Mode is " + record().Modes;
  SoundFunction();
}

void MainMenu::Dropdown_IndexChanged(int index) {
  IndexValue = index;
  ModeDetailFunction();
}

void MainMenu::ModeDetailFunction() {
  // 3 is the last index of kModes, so adding a mode means raising this bound too. An index outside
  // the range leaves the text and the difficulty as they were.
  if (IndexValue < 0 || IndexValue > 3) return;
  const Mode& m = kModes[IndexValue];
  if (ModeDetailText) ModeDetailText->text = m.detail;
  // Set even when there is no detail text to fill, since the session reads the difficulty from
  // here.
  GameManager::currentSelectedDifficultyLevel = m.difficulty;
}

// Resets progress and enters the house scene. ResetValue calls it with true, which marks the mode
// as selected; PlayBtn calls it with false when that mark is already set. Record fields not
// assigned here, SoundCheck among them, keep their values.
void MainMenu::startNewGame(bool confirmed) {
  // The stored lives and countdown minutes are preferences too, so this clears them along with the
  // rest.
  Prefs::deleteAll();
  SaveData& d = record();
  d.PasswordLockUnlock = false;
  d.BatteryPlace = false;
  d.FuelEnter = false;
  d.CardLockUnlock = false;
  d.OldLockUnlock = false;
  // An index without a name keeps the previously saved mode name.
  if (IndexValue >= 0 && IndexValue < int32_t(names.size())) d.Modes = names[size_t(IndexValue)];
  if (confirmed) {
    d.ModeSelected = true;
    d.HealthIncreaseAd = 0.0f;
  } else {
    d.ModeIndexValue = IndexValue;
    d.CarTaskCheck = false;
    d.DoorTaskCheck = false;
    d.HealthIncreaseAd = 1.0f;
  }
  // Saved after the last field change and before the scene load, so the stored record holds the
  // complete reset.
  SaveLoad::SaveProgress();
  // LifeTimerCounter takes a missing stamp for a very long absence and would refill the lives at
  // once, so the clock is restarted from now.
  if (Counnter::instance) Counnter::instance->savedate();
  else Counnter::saveStamp(PrefKeys::lastsavedate1);
  // Neither SceneName table contains this name, hence the literal.
  SceneManager::loadScene("modeling_house 2");
}

void MainMenu::PlayBtn() {
  SceneServices::showInterstitial(true);
  // With ModeSelected set the game starts over straight away; otherwise the panel opens and
  // nothing is wiped by this press.
  if (record().ModeSelected) startNewGame(false);
  else show(NewGamePanel, true);
  log("Mode Value : " + std::to_string(IndexValue));
}

void MainMenu::ResetValue() { startNewGame(true); }

void MainMenu::ResumeGame() { SceneManager::loadScene(SceneName(NextScene)); }

void MainMenu::SoundMuteFunction() {
  // The choice is saved before the volume changes, so the next start of the menu applies it again
  // through SoundFunction.
  record().SoundCheck = false;
  SaveLoad::SaveProgress();
  AudioSource::setMasterVolume(0.0f);
  show(SoundMuteButton, false);
  show(SoundPlayButton, true);
}

void MainMenu::SoundPlayFunction() {
  record().SoundCheck = true;
  SaveLoad::SaveProgress();
  AudioSource::setMasterVolume(1.0f);
  show(SoundPlayButton, false);
  show(SoundMuteButton, true);
}

// Applies the saved setting without writing it. The visible button is the action on offer: with
// sound on, the mute button shows.
void MainMenu::SoundFunction() {
  const bool on = record().SoundCheck;
  AudioSource::setMasterVolume(on ? 1.0f : 0.0f);
  show(SoundMuteButton, on);
  show(SoundPlayButton, !on);
}

void MainMenu::OpenExitPage() { show(ExitDialogue, true); }

void MainMenu::Exit() { App::quit(); }

void MainMenu::ShowRateUs() { Vantrel::InformationProvider::OpenRateUs(); }
void MainMenu::MoreFunBtn() { Vantrel::InformationProvider::OpenMoreFun(); }
void MainMenu::PrivicyPolicy() { Vantrel::InformationProvider::OpenPrivacyPolicy(); }

void MainMenu::ResetSaveData() {
  // This destroys the current record, so a reference obtained earlier from record() must not be
  // used after this call.
  SaveData::Instance.reset();
  SaveLoad::DeleteProgress();
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
}

void MainMenu::InitializeUI() {
  // Both panels start closed, whatever state the scene was stored in.
  show(HelpScreen, false);
  show(ExitDialogue, false);
}

void MainMenu::PopulateList() {
  if (dropDown) {
    for (const std::string& n : names) dropDown->options.push_back(n);
    // The selector opens on the mode that is actually in force (IndexValue), not the saved name.
    if (IndexValue >= 0 && IndexValue < int(dropDown->options.size())) dropDown->value_ = IndexValue;
  }
  if (SelectName) SelectName->text = "Selected Mode is " + record().Modes;
  // Called directly so that the text and the session's difficulty match IndexValue from the start,
  // before the player touches the selector.
  ModeDetailFunction();
}

void MainMenu::Exit_No() {}
void MainMenu::ShowAds(int) {}
void MainMenu::LeaderboardShowFunction() {}
void MainMenu::SignIn() {}
