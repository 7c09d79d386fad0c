/*
 * Drives the menu, selection and loading scenes through their own buttons and keys, then checks
 * what the player would see and what was kept. A test usually writes a saved record, loads a
 * scene, runs a frame so its components start, and clicks by object path. Results are read back
 * from the scene, the preferences, the saved record and the global game manager. That manager, the
 * record and the preferences outlive a scene load, so tests that imitate a restart replace the
 * manager first. Scene changes asked for by a button show up after further frames, not at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "state/FakeLoadingScript.h"
#include "state/LevelSelection.h"
#include "state/MainMenu.h"
#include "state/PlayerSelection.h"
#include "state/PrefKeys.h"
#include "state/loadingManager.h"
#include "state_fixture.h"

using namespace bz;

namespace {

// The shipped front-end scenes, each started on its own.
class FrontEndTest : public StateTest {
 protected:
  // A failed ASSERT leaves this helper but not the test that called it, so later checks still run
  // and may fail as a consequence. The one frame lets components start before the test looks at
  // them.
  void load(const char* scene) {
    ASSERT_TRUE(SceneManager::loadSceneImmediate(scene));
    frames(1);
  }
  static GameObject* obj(const std::string& path) { return World::get().findByPath(path); }
  // A path that finds nothing counts as not shown, the same as an object that is inactive itself
  // or under an inactive parent.
  static bool shown(const std::string& path) {
    GameObject* o = obj(path);
    return o && o->activeInHierarchy();
  }
  // The path must name an object with a Text component: there is no null check here, unlike in
  // click.
  static std::string text(const std::string& path) { return obj(path)->getComponent<Text>()->text; }
  // Invokes the handler directly, without a pointer or a hit test, so a panel lying over the
  // button goes unnoticed. It first demands what a real press would need: the object exists, is
  // active in the hierarchy and its button is interactable.
  static void click(const std::string& path) {
    GameObject* o = obj(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    Button* b = o->getComponent<Button>();
    ASSERT_TRUE(b->isInteractable()) << path;
    b->onClick.invoke();
  }
  // A key pressed and let go over two frames, the input aged in between as the main loop does.
  static void key(const char* k) {
    Input::beginFrame();
    Input::keyDown(k);
    frames(1);
    Input::beginFrame();
    Input::keyUp(k);
    frames(1);
  }
  static bool interactable(const std::string& path) { return obj(path)->getComponent<Button>()->isInteractable(); }
  // A record saved with a run in progress (or not) and `level` unlocked.
  static void saveRecord(bool modeSelected, int level = 1, const char* mode = "Hard") {
    // The record goes through the real save, then the in-memory copy is dropped, so what a scene
    // shows afterwards has to come from the stored one. The flag reads backwards: false stands for
    // a run in progress, which makes the menu show Resume, while true makes New Game start without
    // asking.
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->ModeSelected = modeSelected;
    SaveData::Instance->Level = level;
    SaveData::Instance->Modes = mode;
    SaveLoad::SaveProgress();
    SaveData::Instance.reset();
  }
};

// Three starts in a row share one preference store. The first closes the notice and stores
// nothing, the second therefore shows it again and accepts it, and the third goes straight to the
// loading panel.
TEST_F(FrontEndTest, TheNoticeIsShownUntilAcceptedOnceAndClosingItKeepsNothing) {
  load("SplashScreen");
  EXPECT_TRUE(GameManager::Instance().Initialized);
  EXPECT_TRUE(shown("Canvas/Privacy"));
  EXPECT_FALSE(shown("Canvas/Loading"));
  click("Canvas/Privacy/CloseButton");
  EXPECT_FALSE(shown("Canvas/Privacy"));
  EXPECT_TRUE(shown("Canvas/Loading"));
  EXPECT_FALSE(Prefs::hasKey(PrefKeys::privacy)) << "closing is for this start only";

  // The same scene once more, with the key still absent: that is why the notice must come back.
  load("SplashScreen");
  EXPECT_TRUE(shown("Canvas/Privacy"));
  click("Canvas/Privacy/PolicyButton");
  ASSERT_FALSE(App::openedURLs().empty());
  EXPECT_EQ(App::openedURLs().back(), "https://duskhollow.example/privacy");
  click("Canvas/Privacy/AcceptButton");
  EXPECT_EQ(Prefs::getInt(PrefKeys::privacy), 1);
  EXPECT_TRUE(shown("Canvas/Loading"));
  // The timed loading screen opens the main menu.
  ASSERT_TRUE(untilLoaded([] { return SceneManager::activeSceneName() == "MainMenu"; }));

  // The stored 1 from AcceptButton is now the one thing that differs from the second start.
  load("SplashScreen");
  EXPECT_FALSE(shown("Canvas/Privacy"));
  EXPECT_TRUE(shown("Canvas/Loading"));
}

// The record says Easy while the menu starts on Normal, so the saved name and the mode in force
// can be told apart. The two texts come from different sources and must not be merged.
TEST_F(FrontEndTest, TheModeSelectorSetsTheDifficultyAndItsTextFromTheModeTable) {
  saveRecord(true, 1, "Easy");
  load("MainMenu");
  EXPECT_EQ(GameManager::currentSelectedDifficultyLevel, DifficultyLevel::MEDIUM) << "every menu start is Normal";
  EXPECT_EQ(text("Canvas/Mode/SelectName"), "Selected Mode is Easy") << "the saved name, not the mode in force";
  auto* dd = obj("Canvas/Mode/ModeDropdown")->getComponent<Dropdown>();
  EXPECT_EQ(dd->options, (std::vector<std::string>{"Practice", "Easy", "Normal", "Hard"}));
  EXPECT_EQ(dd->value(), 2);
  struct Case { int index; DifficultyLevel d; const char* detail; };
  const Case cases[] = {
      {0, DifficultyLevel::PRACTICE, "This mode have no enemies. You just need to escape from belzora haunted house in best possible way."},
      {1, DifficultyLevel::EASY, "Your Enemy is on sleep mode. You can easily escape the place."},
      {3, DifficultyLevel::HARD, "This mode have both Belzora, Hulvek to stop you. You need to be on alert mode for escape."},
      {2, DifficultyLevel::MEDIUM, "Belzora is awake of someone's presence in her house, Do not let her stop you escaping the house."},
  };
  // The rows run 0, 1, 3, 2 from a dropdown that starts at 2, so each setValue is a real change.
  // Index 2 first would select what is already selected and prove nothing.
  for (const Case& c : cases) {
    dd->setValue(c.index);
    EXPECT_EQ(GameManager::currentSelectedDifficultyLevel, c.d) << c.index;
    EXPECT_EQ(text("Canvas/Mode/ModeDetail"), c.detail) << c.index;
  }
  // A value outside the table changes nothing.
  MainMenu::instance->Dropdown_IndexChanged(7);
  // The last row applied was index 2, which sits at cases[3], so Normal and its text must still
  // stand after index 7 is refused.
  EXPECT_EQ(GameManager::currentSelectedDifficultyLevel, DifficultyLevel::MEDIUM);
  EXPECT_EQ(text("Canvas/Mode/ModeDetail"), cases[3].detail);
}

// A record with ModeSelected true means no run to lose, so Play acts at once. The two preferences
// set here exist to be erased; the clock stamp must be present afterwards, which means it is
// written after the wipe.
TEST_F(FrontEndTest, NewGameWithNoRunInProgressErasesThePreferencesAndOpensTheIntro) {
  saveRecord(true);
  Prefs::setInt(PrefKeys::privacy, 1);
  Prefs::setInt(PrefKeys::playerdrink, 4);
  load("MainMenu");
  EXPECT_FALSE(shown("Canvas/Menu/ResumeButton"));
  obj("Canvas/Mode/ModeDropdown")->getComponent<Dropdown>()->setValue(3);
  click("Canvas/Menu/PlayButton");
  EXPECT_FALSE(Prefs::hasKey(PrefKeys::privacy));
  EXPECT_FALSE(Prefs::hasKey(PrefKeys::playerdrink));
  EXPECT_TRUE(Prefs::hasKey(PrefKeys::lastsavedate1)) << "a fresh clock stamp";
  EXPECT_TRUE(Log::contains("Mode Value : 3"));
  // The record is checked before the next frame, while the scene change is still to come: the new
  // game has to be saved by the click itself and not by the intro scene.
  reload();
  EXPECT_EQ(SaveData::Instance->Modes, "Hard");
  EXPECT_EQ(SaveData::Instance->ModeIndexValue, 3);
  EXPECT_FLOAT_EQ(SaveData::Instance->HealthIncreaseAd, 1.0f);
  EXPECT_TRUE(SaveData::Instance->ModeSelected);
  frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "modeling_house 2");
  // The chosen difficulty lives outside the scene and must survive the move to the intro.
  EXPECT_EQ(GameManager::currentSelectedDifficultyLevel, DifficultyLevel::HARD);
}

// Follows both answers to the question. No leaves the scene and the record as they were, so after
// Resume has gone to the levels, a second visit to the menu is asked again and can answer Yes.
TEST_F(FrontEndTest, WithARunInProgressNewGameAsksFirstAndResumeGoesToTheLevels) {
  saveRecord(false);
  load("MainMenu");
  EXPECT_TRUE(shown("Canvas/Menu/ResumeButton"));
  click("Canvas/Menu/PlayButton");
  EXPECT_TRUE(shown("Canvas/NewGamePanel"));
  EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
  click("Canvas/NewGamePanel/NoButton");
  EXPECT_FALSE(shown("Canvas/NewGamePanel"));
  click("Canvas/Menu/ResumeButton");
  frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "LevelSelection");

  load("MainMenu");
  click("Canvas/Menu/PlayButton");
  click("Canvas/NewGamePanel/YesButton");
  reload();
  EXPECT_TRUE(SaveData::Instance->ModeSelected);
  EXPECT_FLOAT_EQ(SaveData::Instance->HealthIncreaseAd, 0.0f);
  // saveRecord stored "Hard", yet "Normal" is expected: a new game writes the mode in force on the
  // menu, which starts on Normal, and not the name from the old record.
  EXPECT_EQ(SaveData::Instance->Modes, "Normal");
  frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "modeling_house 2");
}

// The two buttons take turns: the mute button shows while sound is on and the play button while it
// is off, so their visibility tells which state the menu believes it is in.
TEST_F(FrontEndTest, SoundOffIsKeptInTheRecordAndAppliedAtTheNextStart) {
  load("MainMenu");
  EXPECT_TRUE(shown("Canvas/Mode/SoundMuteButton"));
  EXPECT_FALSE(shown("Canvas/Mode/SoundPlayButton"));
  click("Canvas/Mode/SoundMuteButton");
  EXPECT_EQ(AudioSource::masterVolume(), 0.0f);
  EXPECT_TRUE(shown("Canvas/Mode/SoundPlayButton"));
  // A restart: a new process loads the record and applies it.
  GameManager::Instance() = GameManager();
  // Volume is put back to full by hand, so the zero found after the load can only come from the
  // stored record and not from the earlier click.
  AudioSource::setMasterVolume(1.0f);
  load("MainMenu");
  EXPECT_EQ(AudioSource::masterVolume(), 0.0f);
  EXPECT_TRUE(shown("Canvas/Mode/SoundPlayButton"));
  click("Canvas/Mode/SoundPlayButton");
  EXPECT_EQ(AudioSource::masterVolume(), 1.0f);
  reload();
  EXPECT_TRUE(SaveData::Instance->SoundCheck);
}

// The back key toggles the question, open on the first press and closed on the second. The menu's
// own exit button then opens it again for the Yes answer.
TEST_F(FrontEndTest, TheExitDialogueAndTheBackKeyOnTheMenu) {
  load("MainMenu");
  EXPECT_FALSE(shown("Canvas/ExitDialogue"));
  key("escape");
  EXPECT_TRUE(shown("Canvas/ExitDialogue")) << "the back key on the menu asks to leave";
  EXPECT_EQ(World::get().system<UiSystem>()->focusedControl(), obj("Canvas/ExitDialogue/NoButton")->getComponent<Button>())
      << "the question opens on its safe answer";
  key("escape");
  EXPECT_FALSE(shown("Canvas/ExitDialogue")) << "and again closes the question";
  click("Canvas/Menu/ExitButton");
  click("Canvas/ExitDialogue/YesButton");
  EXPECT_TRUE(App::quitRequested());
  // The quit request is global state, so it is cleared here and does not reach a later test.
  App::clearQuit();
}

// With Locked set, the number of open buttons is the smallest of the unlocked level,
// PlayableLevels and the six buttons: level 9 of 6 gives 6, and level 5 with 2 playable gives 2.
// Without Locked the unlocked level is ignored and PlayableLevels decides, so level 1 with 4
// playable gives 4.
TEST_F(FrontEndTest, LevelButtonsOpenUpToTheUnlockedLevel) {
  struct Case { bool locked; int level; int playable; int enabled; };
  const Case cases[] = {{true, 3, 6, 3}, {true, 1, 6, 1}, {true, 9, 6, 6}, {false, 1, 6, 6}, {false, 1, 4, 4}, {true, 5, 2, 2}};
  for (const Case& c : cases) {
    saveRecord(false, c.level);
    GameManager::Instance() = GameManager();
    // Loaded directly and not through load(), which would run a frame. The fields below must be in
    // place before the first frame, when the buttons are set up.
    ASSERT_TRUE(SceneManager::loadSceneImmediate("LevelSelection"));
    auto* sel = World::get().findObjectOfType<LevelSelection>();
    sel->Locked = c.locked;
    sel->PlayableLevels = c.playable;
    frames(1);
    int enabled = 0;
    for (int i = 1; i <= 6; ++i) {
      const bool on = interactable("Canvas/Levels/Level" + std::to_string(i));
      EXPECT_EQ(on, i <= c.enabled) << "level " << c.level << " button " << i;
      enabled += on;
    }
    EXPECT_EQ(enabled, c.enabled);
  }
  // From here the scene keeps its own settings. The new manager makes it take level 4 from the
  // record, so Level3 is open and can be clicked.
  saveRecord(false, 4);
  GameManager::Instance() = GameManager();
  load("LevelSelection");
  EXPECT_FALSE(shown("Canvas/LoadingScreen"));
  click("Canvas/Levels/Level3");
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
  EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
  EXPECT_TRUE(shown("Canvas/LoadingScreen"));
  ASSERT_TRUE(untilLoaded([] { return SceneManager::activeSceneName() == "PlayerSelection"; }));
  click("Canvas/BackButton");
  frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "LevelSelection");
}

// Level 3 is unlocked, which is short of what Edda needs, so the third page shows a locked
// character. The pages are walked in order with the Next button, and the page at each end hides
// the button that would leave the range.
TEST_F(FrontEndTest, CharactersPageWithTheirBarsAndALockedOneCannotBePlayed) {
  saveRecord(false, 3);
  load("PlayerSelection");
  auto* sel = World::get().findObjectOfType<PlayerSelection>();
  auto bar = [](const char* f) { return obj(std::string("Canvas/Attributes/") + f + "_Bar")->getComponent<Image>()->fillAmount(); };
  struct Page { int current; const char* shownName; float speed; bool locked; bool prev, next; };
  const Page pages[] = {
      {0, "Mira", 0.60f, false, false, true},
      {1, "Tomas", 0.85f, false, true, true},
      {2, "Edda", 0.50f, true, true, false},
  };
  for (int step = 0; step < 3; ++step) {
    const Page& p = pages[step];
    EXPECT_EQ(sel->current, p.current);
    // Exactly one of the three models may be visible, so the two others are checked as well as the
    // expected one.
    for (const char* name : {"Mira", "Tomas", "Edda"})
      EXPECT_EQ(shown(std::string("Canvas/Characters/") + name), std::string(name) == p.shownName) << p.current << name;
    EXPECT_NEAR(bar("Speed"), p.speed, 1e-6f);
    EXPECT_EQ(sel->Players[size_t(p.current)].Locked, p.locked);
    EXPECT_EQ(text("Canvas/InfoText"), p.locked ? "Finish night 4 to play as Edda." : "");
    EXPECT_EQ(interactable("Canvas/PlayButton"), !p.locked);
    EXPECT_EQ(shown("Canvas/PrevButton"), p.prev);
    EXPECT_EQ(shown("Canvas/NextButton"), p.next);
    // The last page has no visible Next button, and click would fail on it.
    if (step < 2) click("Canvas/NextButton");
  }
  // Called directly because the hidden button cannot be clicked. The index has to stop at 2, the
  // last of three, without wrapping to the first.
  sel->Next();   // past the last (a key press): stays on it
  EXPECT_EQ(sel->current, 2);
  click("Canvas/PrevButton");
  click("Canvas/PlayButton");
  // The page index counts from 0 and CurrentPlayer from 1: Tomas is index 1, is stored as 2, and
  // so becomes Players/Player2 in the game-play scene.
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 2);
  EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
  ASSERT_TRUE(untilLoaded([] { return SceneManager::activeSceneName() == "GamePlay"; }));
  frames(1);
  GameController* c = World::get().findObjectOfType<GameController>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->PlayerMain, obj("Players/Player2")) << "the chosen character plays";
  EXPECT_EQ(text("Canvas/Controls/Player2Controls/Name"), "Tomas");
}

// A timed loading screen and a progress screen built in code, outside any scene file.
TEST_F(FrontEndTest, LoadingScreensSwapPanelsOnceOrCloseWithNothingToLoad) {
  // The screen object is made inactive before its component is added, so the fields are set before
  // activation starts it. Both halves of this test rely on that order.
  GameObject* prev = World::get().createObject("Previous");
  GameObject* next = World::get().createObject("Next");
  next->setActive(false);
  GameObject* timed = World::get().createObject("Timed");
  timed->setActive(false);
  auto* lm = timed->addComponent<loadingManager>();
  lm->LoadingTime = 0.5f;
  lm->IsNextPanel = true;
  lm->NextPanal = next;
  lm->PreviousPanal = prev;
  // A stopped clock would keep the timed screen from ever finishing; activation has to set the
  // scale back to 1.
  Time::setTimeScale(0.0f);
  timed->setActive(true);
  EXPECT_EQ(Time::timeScale(), 1.0f) << "the timed screen runs the clock itself";
  // At 1/60 s a frame, 20 frames are 0.33 s, short of the 0.5 s loading time, so nothing may have
  // changed. The next 15 bring it to 0.58 s and the panels swap.
  frames(20);
  EXPECT_TRUE(timed->activeSelf());
  EXPECT_TRUE(prev->activeSelf());
  frames(15);
  EXPECT_FALSE(timed->activeSelf());
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(prev->activeSelf());
  EXPECT_TRUE(lm->isLoading);
  // Swapping panels must not ask for a scene as well.
  EXPECT_FALSE(SceneManager::loadPending());

  GameObject* fake = World::get().createObject("Fake");
  fake->setActive(false);
  auto* fl = fake->addComponent<FakeLoadingScript>();
  fl->maxLoadingTime = 0.5f;
  // The scene name is static and may still hold what an earlier screen asked for, so it is
  // cleared. The counter is static too, hence the comparison with its value before the run.
  FakeLoadingScript::sceneNameToLoad.clear();
  const int counted = FakeLoadingScript::adCount;
  fake->setActive(true);
  // 45 frames are 0.75 s, beyond the 0.5 s limit. The 75 % mark is passed at 0.375 s, and the
  // frames after it must not count again.
  frames(45);
  EXPECT_FALSE(fake->activeSelf()) << "with no scene to load it closes itself";
  EXPECT_EQ(FakeLoadingScript::adCount, counted + 1) << "counted once it passed 75 %";
  EXPECT_FALSE(SceneManager::loadPending());
}

}  // namespace
