/*
 * Drives the settings panel and the code that erases progress, and compares the player's settings
 * in memory with those in their file. Handlers and key presses act on a loaded scene, frames let
 * it respond, and PlayerSettings is read back from memory or from disk. Settings in memory and on
 * disk can differ until a save, so tests that promise both look at both.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/player_settings.h"
#include "platform/app/prefs.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "state/GameController.h"
#include "state/PrefKeys.h"
#include "state_fixture.h"

using namespace bz;

namespace {

class SettingsPanelTest : public StateTest {
 protected:
  // The base is set up first, then the settings are opened on the test's folder. Opening them
  // again later reads the file back, as a new start would.
  void SetUp() override {
    StateTest::SetUp();
    PlayerSettings::open(dir());
  }
  static GameObject* obj(const std::string& path) { return World::get().findByPath(path); }
  // A path that does not exist also gives false, so a misspelt one would satisfy EXPECT_FALSE.
  static bool shown(const std::string& path) {
    GameObject* o = obj(path);
    return o && o->activeInHierarchy();
  }
  // One whole key press: down and up fall in separate frames, so two calls are two presses and not
  // one held key.
  static void key(const char* k) {
    Input::beginFrame();
    Input::keyDown(k);
    frames(1);
    Input::beginFrame();
    Input::keyUp(k);
    frames(1);
  }
  // Empty when nothing has the focus, so a comparison fails with a readable message instead of a
  // null access.
  static std::string focused() {
    Selectable* s = World::get().system<UiSystem>()->focusedControl();
    return s ? s->gameObject()->path() : "";
  }
};

// The player's settings are not the preference store: neither a new game nor erasing the
// progress from the pause panel touches them, in memory or on disk.
TEST_F(SettingsPanelTest, ANewGameKeepsThePlayersSettings) {
  PlayerSettings mine;
  mine.fieldOfView = 80;
  mine.invertLook = true;
  // A number, a switch and a key binding, so more than one kind of setting has to survive.
  mine.keys[size_t(KeyAction::Fire)] = "x";
  PlayerSettings::set(mine);
  // set() changes memory alone; the bytes compared below exist only once this has run.
  PlayerSettings::save();
  const std::string onDisk = fileText(PlayerSettings::filePath());
  struct Case { const char* name; void (*erase)(); };
  const Case cases[] = {
      {"new game from the menu",
       [] {
         ASSERT_TRUE(SceneManager::loadSceneImmediate("MainMenu"));
         frames(1);
         obj("Canvas/Menu/PlayButton")->getComponent<Button>()->onClick.invoke();
       }},
      {"erase progress in the pause panel",
       [] { World::get().createObject("Controller")->addComponent<GameController>()->ResetValueFunction(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker in the preference store. Its absence afterwards proves that the erasing really ran;
    // otherwise unchanged settings would show nothing.
    Prefs::setInt(PrefKeys::privacy, 1);
    c.erase();
    // The settings are compared 40 frames later, so a write delayed by some frames is caught as
    // well.
    frames(40);
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::privacy)) << "the preference store was erased";
    EXPECT_EQ(PlayerSettings::current(), mine);
    EXPECT_EQ(fileText(PlayerSettings::filePath()), onDisk);
    // The objects of one case must not go on running in the next.
    World::get().clearAll();
  }
  // Defaults in memory first, so that the values found after open() can only have come from the
  // file.
  PlayerSettings::set(PlayerSettings{});
  PlayerSettings::open(dir());
  EXPECT_EQ(PlayerSettings::current(), mine) << "and the next start finds them";
}

// From the menu with nothing but keys: the arrows move the focus, right raises a slider, return
// flips a switch, Escape closes the panel and the settings are on disk.
TEST_F(SettingsPanelTest, TheMenusPanelIsDrivenByTheKeysAndWritesWhatChanged) {
  ASSERT_TRUE(SceneManager::loadSceneImmediate("MainMenu"));
  frames(1);
  obj("Canvas/Mode/SettingsButton")->getComponent<Button>()->onClick.invoke();
  frames(1);
  ASSERT_TRUE(shown("Canvas/SettingsPanel"));
  EXPECT_EQ(focused(), "Canvas/SettingsPanel/Tabs/LookTab");
  key("down");
  EXPECT_EQ(focused(), "Canvas/SettingsPanel/Pages/Look/LookX");
  // Each press is one step of the slider, and the label beside it follows in the same frames.
  key("right");
  key("right");
  EXPECT_FLOAT_EQ(PlayerSettings::current().lookSensitivityX, 1.75f);
  EXPECT_EQ(obj("Canvas/SettingsPanel/Pages/Look/LookXValue")->getComponent<Text>()->text, "1.75\u00d7");
  // Two presses, as one control lies between LookX and Invert.
  key("down");
  key("down");
  EXPECT_EQ(focused(), "Canvas/SettingsPanel/Pages/Look/Invert");
  key("return");
  EXPECT_TRUE(PlayerSettings::current().invertLook);
  // Up to the tab above the controls, and its page.
  key("up");
  // Two presses lead from Invert back to LookX; the third leaves the page for the tab above it,
  // which is PlayTab and not the LookTab the focus came from.
  key("up");
  key("up");
  EXPECT_EQ(focused(), "Canvas/SettingsPanel/Tabs/PlayTab");
  key("return");
  EXPECT_TRUE(shown("Canvas/SettingsPanel/Pages/Play"));
  EXPECT_FALSE(shown("Canvas/SettingsPanel/Pages/Look"));
  key("escape");
  EXPECT_FALSE(shown("Canvas/SettingsPanel"));
  EXPECT_TRUE(shown("Canvas/Menu")) << "back on the menu";
  // Read from the file and not from current(): no save is called here, so the panel itself must
  // have written the changes.
  const PlayerSettings saved = PlayerSettings::fromBytes(fileText(PlayerSettings::filePath()));
  EXPECT_FLOAT_EQ(saved.lookSensitivityX, 1.75f);
  EXPECT_TRUE(saved.invertLook);
}

// The calibration marks are drawn through the brightness, as the 3D picture is.
TEST_F(SettingsPanelTest, CalibrationMarksFollowTheBrightness) {
  ASSERT_TRUE(SceneManager::loadSceneImmediate("MainMenu"));
  frames(1);
  obj("Canvas/SettingsPanel")->setActive(true);
  frames(1);
  // Looks the mark up at each call, so it returns the colour as it is after the latest frame.
  auto faint = [] { return obj("Canvas/SettingsPanel/Pages/Picture/Calibration/Faint")->getComponent<Graphic>()->color.r; };
  const float plain = faint();
  EXPECT_NEAR(plain, 0.035f, 1e-6f);
  PlayerSettings s;
  s.brightness = 2.0f;
  PlayerSettings::set(s);
  frames(1);
  // Brightness acts as a power of 1 / brightness: at 2.0 the mark's 0.035 becomes its square root,
  // about 0.187. At the default it stays 0.035, as checked above.
  EXPECT_NEAR(faint(), std::sqrt(0.035f), 1e-5f);
}

}  // namespace
