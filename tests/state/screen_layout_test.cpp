/*
 * Loads scenes at several screen sizes and measures their buttons and text against physical
 * minimum sizes. load() sets the screen size, loads the scene and lays it out; buttons() then
 * gathers rectangles in pixels under a path, and the expect helpers turn them into canvas units,
 * where 1080 units span the screen height. Failures are reported per control with scene and size.
 * The half unit or half pixel in the comparisons allows for rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "state_fixture.h"

using namespace bz;

namespace {

// Sizes on a 6-inch 16:9 phone, whose 1080 rows are 74.7 mm: canvas units at the 1920x1080
// reference size.
const float kScreenMm = 6.0f * 25.4f * 9.0f / std::hypot(16.0f, 9.0f);
// 1080 / 74.7 is about 14.46 units to a millimetre; the limits below are physical sizes multiplied
// by it.
const float kUnitsPerMm = 1080.0f / kScreenMm;
const float kMinButton = 9.0f * kUnitsPerMm;                      // 130
const float kMinGap = 2.0f * kUnitsPerMm;                         // 29
// A point is 1/72 inch and an inch 25.4 mm, so the size goes from points to millimetres to units.
const float kMinFont = 14.0f / 72.0f * 25.4f * kUnitsPerMm;       // 72 (14 pt)

// A control's path for messages and lookups, and its rectangle in pixels: x and y are the corner,
// z the width and w the height.
struct Rect { std::string path; Vec4 r; };

class ScreenLayoutTest : public StateTest {
 protected:
  // The size is set before the scene loads, and the layout is run once more after the frame so
  // that the rectangles read next belong to this size.
  void load(const char* scene, int w, int h) {
    App::setScreenSize(w, h);
    ASSERT_TRUE(SceneManager::loadSceneImmediate(scene));
    frames(1);
    World::get().system<UiSystem>()->layout();
  }
  // On a screen 720 pixels high a pixel is 1.5 units, so the 130 units of a button are about 87
  // pixels. This holds where the height sets the canvas scale, as it does from 16:9 on.
  static float unitsPerPixel() { return 1080.0f / float(App::screenHeight()); }
  // Every button under `root` (hidden ones too: the layout places them all).
  static std::vector<Rect> buttons(const char* root) {
    std::vector<Rect> out;
    GameObject* r = World::get().findByPath(root);
    // A missing root gives an empty list, which passes the height and distance checks unseen.
    // Callers therefore assert that the list is filled, or call expectReadable, which fails on a
    // missing root.
    if (!r) return out;
    for (Button* b : r->getComponentsInChildren<Button>(true))
      out.push_back({b->gameObject()->path(), b->gameObject()->getComponent<RectTransform>()->rect_});
    return out;
  }
  static void expectTallEnough(const std::vector<Rect>& list, const char* where) {
    for (const Rect& b : list) EXPECT_GE(b.r.w * unitsPerPixel(), kMinButton - 0.5f) << where << ": " << b.path;
  }
  // Buttons that can be up together keep 2 mm apart; ones in the very same place take turns.
  static void expectApart(const std::vector<Rect>& list, const char* where) {
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) {
        // The loops take each pair once, as the distance is the same both ways round.
        const Vec4 a = list[i].r, b = list[j].r;
        // Compares the corner only, within a pixel; such a pair is skipped even if the sizes
        // differ.
        if (std::fabs(a.x - b.x) < 1 && std::fabs(a.y - b.y) < 1) continue;
        // The free space between the two along x, negative when they overlap. With a at 100 and
        // 200 wide and b at 330, it is 330 - 300 = 30.
        const float dx = std::max(b.x - (a.x + a.z), a.x - (b.x + b.z));
        const float dy = std::max(b.y - (a.y + a.w), a.y - (b.y + b.w));
        // Distance along one axis is enough: two buttons side by side overlap in y (dy negative),
        // and a dx of 30 pixels on a 1080 screen still passes.
        EXPECT_GE(std::max(dx, dy) * unitsPerPixel(), kMinGap - 0.5f) << where << ": " << list[i].path << " and " << list[j].path;
      }
  }
  static void expectReadable(const char* root, const char* where) {
    GameObject* r = World::get().findByPath(root);
    ASSERT_NE(r, nullptr) << root;
    // Font sizes are already in canvas units, so they are compared without the pixel factor.
    // Hidden text is included.
    for (Text* t : r->getComponentsInChildren<Text>(true))
      EXPECT_GE(float(t->fontSize), kMinFont - 0.5f) << where << ": " << t->gameObject()->path();
  }
  static void expectOnScreen(const std::vector<Rect>& list, const char* where) {
    // The safe area, not the full screen, is the limit here, in the same pixels as the rectangles.
    const Vec4 s = UiSystem::safeRect();
    for (const Rect& b : list) {
      GameObject* o = World::get().findByPath(b.path);
      // Hidden buttons have a place in the layout too, but only what is showing has to be on the
      // screen.
      if (!o || !o->activeInHierarchy()) continue;
      EXPECT_GE(b.r.x, s.x - 0.5f) << where << ": " << b.path;
      EXPECT_GE(b.r.y, s.y - 0.5f) << where << ": " << b.path;
      EXPECT_LE(b.r.x + b.r.z, s.x + s.z + 0.5f) << where << ": " << b.path;
      EXPECT_LE(b.r.y + b.r.w, s.y + s.w + 0.5f) << where << ": " << b.path;
    }
  }
};

TEST_F(ScreenLayoutTest, FrontEndScreensHaveNineMillimetreButtonsAndFourteenPointTextFrom16By9To21By9) {
  struct Size { int w, h; };
  for (const char* scene : {"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection"}) {
    // 1280x720 has the shape of 1920x1080 at two thirds of the size, so it tests the scaling and
    // not the arrangement.
    for (Size s : {Size{1920, 1080}, Size{2340, 1080}, Size{2520, 1080}, Size{1280, 720}}) {
      Log::clear();
      load(scene, s.w, s.h);
      const std::string where = std::string(scene) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
      const std::vector<Rect> list = buttons("Canvas");
      // Without this, a renamed canvas would leave nothing to measure and the checks below would
      // pass.
      ASSERT_FALSE(list.empty()) << where;
      expectTallEnough(list, where.c_str());
      expectReadable("Canvas", where.c_str());
      expectOnScreen(list, where.c_str());
      // The screen's own buttons (dialogues aside, which cover them) never touch.
      std::vector<Rect> screen;
      for (const Rect& b : list) {
        GameObject* o = World::get().findByPath(b.path);
        // Hidden buttons are left out as well, since one may share its space with a button that
        // replaces it.
        if (o->activeInHierarchy() && !o->getComponentInParent<ModalPanel>()) screen.push_back(b);
      }
      expectApart(screen, where.c_str());
    }
  }
  // The intro's skip and the ending's panel.
  for (const auto& [scene, root] : {std::pair{"modeling_house 2", "IntroOverlay"}, std::pair{"modeling_house", "EndCanvas"}})
    for (int w : {1920, 2520}) {
      load(scene, w, 1080);
      const std::string where = std::string(scene) + " " + std::to_string(w);
      const std::vector<Rect> list = buttons(root);
      // Guards against a wrong root path too, since that gives an empty list.
      ASSERT_FALSE(list.empty()) << where;
      expectTallEnough(list, where.c_str());
      expectReadable(root, where.c_str());
      expectApart(list, where.c_str());
    }
}

TEST_F(ScreenLayoutTest, PlayButtonsAndTheGamePlayDialoguesAreLargeEnoughAndApart) {
  for (int w : {1920, 2520}) {
    load("GamePlay", w, 1080);
    const std::string where = "GamePlay " + std::to_string(w);
    // The HUD and the context buttons, with the task and car buttons of play beside them.
    std::vector<Rect> play = buttons("HUD/PlayerControls");
    for (const Rect& b : buttons("Canvas/HUD")) play.push_back(b);
    // Named one by one, because InteractionUI also holds panels whose buttons may cover these. A
    // name not found is skipped here and is left to the count below.
    for (const char* p : {"InteractionUI/TaskButton", "InteractionUI/OutButton", "InteractionUI/EnterKeyButton"})
      if (GameObject* o = World::get().findByPath(p)) play.push_back({p, o->getComponent<RectTransform>()->rect_});
    // The tools' grid on the left and the video offers (the chooser's own buttons are a dialogue).
    for (const Rect& b : buttons("ToolsUI"))
      if (b.path.rfind("ToolsUI/ToolChooser", 0) != 0 && b.path.rfind("ToolsUI/DescriptionPanel", 0) != 0) play.push_back(b);
    // A lower bound, so a group that went missing is noticed while new buttons can be added
    // freely.
    ASSERT_GE(play.size(), 21u);
    expectTallEnough(play, where.c_str());
    // Buttons that replace one another would fail the distance check though they never show
    // together; their height was checked above.
    std::vector<Rect> apart;
    for (const Rect& b : play)   // getting out of the car takes the place of getting in, and the key that of using
      if (b.path != "InteractionUI/OutButton" && b.path != "InteractionUI/EnterKeyButton") apart.push_back(b);
    expectApart(apart, where.c_str());
    // These are dialogues, so they are not measured against the play buttons they cover. They can
    // stay hidden, since the helpers read inactive children too.
    for (const char* panel : {"Canvas/LevelComplete", "Canvas/FinalComplete", "Canvas/LevelFailed", "Canvas/PauseMenu",
                              "Canvas/ConfirmReset", "Canvas/HelpScreen", "Canvas/GameExit", "Canvas/HealthOffer",
                              "Canvas/RetryPanel", "Levels/Level1/Tutorial", "ToolsUI/ToolChooser", "ToolsUI/DescriptionPanel",
                              "InteractionUI/PasswordPanel", "InteractionUI/missionCompletePanel", "Canvas/FuelFillPanel"}) {
      expectTallEnough(buttons(panel), where.c_str());
      expectReadable(panel, where.c_str());
    }
    // The task panel's video offers (its corner close is a small mark over the panel's own button, the task button).
    std::vector<Rect> offers;
    for (const char* p : {"InteractionUI/TaskPanel/DoorAdButton", "InteractionUI/TaskPanel/CarAdButton"})
      if (GameObject* o = World::get().findByPath(p)) offers.push_back({p, o->getComponent<RectTransform>()->rect_});
    // The lookups above skip what they do not find, so the count makes a missing offer a failure.
    ASSERT_EQ(offers.size(), 2u);
    expectTallEnough(offers, where.c_str());
    expectApart(offers, where.c_str());
    expectReadable("Canvas/HUD/PauseButton", where.c_str());
    expectReadable("HUD/PlayerControls", where.c_str());
    expectReadable("ToolsHint", where.c_str());   // a canvas of its own, laid out when shown (below)
    // Listed singly: the chooser and the description panel under ToolsUI were read with the
    // dialogues.
    for (const char* tool : {"ToolsUI/CutterButton", "ToolsUI/CrossButton", "ToolsUI/AcidButton", "ToolsUI/ChangeWeaponButton",
                             "ToolsUI/MapButton", "ToolsUI/WatchAdButton"})
      expectReadable(tool, where.c_str());
  }
}

TEST_F(ScreenLayoutTest, EveryDialogueFitsTheScreenFrom4By3To21By9) {
  // A scene with the dialogues to open in it, one after another.
  struct Case { const char* scene; std::vector<const char*> dialogues; };
  const Case cases[] = {
      {"SplashScreen", {"Canvas/Privacy"}},
      {"MainMenu", {"Canvas/HelpScreen", "Canvas/NewGamePanel", "Canvas/ExitDialogue"}},
      {"GamePlay", {"Canvas/LevelComplete", "Canvas/FinalComplete", "Canvas/LevelFailed", "Canvas/PauseMenu",
                    "Canvas/ConfirmReset", "Canvas/HelpScreen", "Canvas/GameExit", "Canvas/HealthOffer", "Canvas/RetryPanel",
                    "ToolsUI/ToolChooser", "ToolsUI/DescriptionPanel", "ToolsHint", "InteractionUI/PasswordPanel/Panel"}},
  };
  for (const Case& c : cases)
    for (int w : {1440, 1920, 2520}) {
      load(c.scene, w, 1080);
      for (const char* d : c.dialogues) {
        GameObject* o = World::get().findByPath(d);
        ASSERT_NE(o, nullptr) << d;
        // Shown for real, then given a frame, so that its rectangle is that of the open dialogue
        // at this screen size.
        o->setActive(true);
        frames(1);
        const Vec4 r = o->getComponent<RectTransform>()->screenRect();
        const std::string where = std::string(c.scene) + " " + std::to_string(w) + ": " + d;
        EXPECT_GE(r.x, -0.5f) << where;
        EXPECT_GE(r.y, -0.5f) << where;
        EXPECT_LE(r.x + r.z, float(w) + 0.5f) << where;
        EXPECT_LE(r.y + r.w, 1080.5f) << where;
        for (Button* b : o->getComponentsInChildren<Button>()) {
          const Vec4 br = b->gameObject()->getComponent<RectTransform>()->rect_;
          // Compared with the dialogue's left and right edges, in pixels, as both rectangles are.
          EXPECT_TRUE(br.x >= r.x - 0.5f && br.x + br.z <= r.x + r.z + 0.5f) << where << ": " << b->gameObject()->path();
        }
        // Hidden again so that the next dialogue is measured with no other one open.
        o->setActive(false);
      }
    }
}

// The settings panel, from the menu and from the pause panel: every control on every page (sliders,
// switches and lists, not only buttons) is inside the panel on the screen from 4:3 to 21:9, and from
// 16:9 on 9 mm tall with 14 pt text (a 4:3 screen shows the whole reference canvas, smaller).
TEST_F(ScreenLayoutTest, SettingsPanelControlsAreNineMillimetresAndFitFrom4By3To21By9) {
  for (const char* scene : {"MainMenu", "GamePlay"})
    for (int w : {1440, 1920, 2520}) {
      load(scene, w, 1080);
      GameObject* panel = World::get().findByPath("Canvas/SettingsPanel");
      ASSERT_NE(panel, nullptr) << scene;
      panel->setActive(true);
      frames(1);
      const std::string where = std::string(scene) + " " + std::to_string(w);
      const Vec4 r = panel->getComponent<RectTransform>()->screenRect();
      EXPECT_GE(r.x, -0.5f) << where;
      EXPECT_LE(r.x + r.z, float(w) + 0.5f) << where;
      // Selectable takes in every kind of control, and true adds those on pages that are not open.
      const std::vector<Selectable*> controls = panel->getComponentsInChildren<Selectable>(true);
      // Keeps the loop from passing on a panel whose pages were not built.
      ASSERT_GE(controls.size(), 30u) << where;
      for (Selectable* c : controls) {
        const Vec4 cr = c->gameObject()->getComponent<RectTransform>()->rect_;
        if (w >= 1920) EXPECT_GE(cr.w * unitsPerPixel(), kMinButton - 0.5f) << where << ": " << c->gameObject()->path();
        // All four edges must lie inside the panel, at every width, 4:3 included.
        EXPECT_TRUE(cr.x >= r.x - 0.5f && cr.x + cr.z <= r.x + r.z + 0.5f && cr.y >= r.y - 0.5f && cr.y + cr.w <= r.y + r.w + 0.5f)
            << where << ": " << c->gameObject()->path();
      }
      expectReadable("Canvas/SettingsPanel", where.c_str());
      panel->setActive(false);
    }
}

}  // namespace
