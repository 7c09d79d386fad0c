/*
 * Drives the on-screen play controls, the settings widgets and the buttons that answer to keys or
 * lifecycle events as a player would. A test builds its controls, feeds touches, keys or app
 * events in, lets frames run and then reads rects, axes, counters or the settings. PlayerSettings
 * is the state they share: widgets write to it, and layouts and key bindings follow it. A change
 * therefore shows only after a frame or more, and the empty inputFrame calls are there to give it
 * that time.
 */
#include <gtest/gtest.h>

#include "platform/app/app.h"
#include "platform/app/player_settings.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/joystick.h"
#include "platform/ui/joystick_zone.h"
#include "platform/ui/key_binding.h"
#include "platform/ui/key_chooser.h"
#include "platform/ui/mirror_layout.h"
#include "platform/ui/press_on_focus_loss.h"
#include "platform/ui/setting_control.h"
#include "platform/ui/ui_system.h"
#include "widgets_fixture.h"

using namespace bz;

namespace {
// Records the presses that reach the screen behind the stick.
class BehindProbe : public Component, public PointerHandler {
 public:
  // Goes up by one for each press that gets past the controls in front, so a test can tell who
  // received a touch.
  int downs = 0;
  void OnPointerDown(const PointerEvent&) override { ++downs; }
};
BZ_COMPONENT(BehindProbe) {}

// Edits a copy of the current settings and puts the whole back, so earlier changes are kept.
// Setting a new PlayerSettings instead would return the others to their defaults.
void changeSettings(const std::function<void(PlayerSettings&)>& edit) {
  PlayerSettings s = PlayerSettings::current();
  edit(s);
  PlayerSettings::set(s);
}
}  // namespace

// The touch controls of play as the HUD lays them out: a look field over most of the screen,
// the stick bottom left, a context button bottom right, the floating stick's ground on the left
// half over the look field.
class PlayControlsTest : public WidgetsTest {
 protected:
  GameObject* controls = nullptr;
  GameObject* field = nullptr;
  GameObject* stick = nullptr;
  GameObject* zone = nullptr;
  GameObject* pick = nullptr;
  Joystick* joy = nullptr;
  BehindProbe* look = nullptr;
  // The controls are switched off while they are put together, so that the zone already has its
  // stick when everything wakes. Creation order is also drawing order: the zone comes after the
  // look field and so lies over it.
  void SetUp() override {
    WidgetsTest::SetUp();
    controls = World::get().createObject("Controls", &canvas->transform());
    controls->addComponent<RectTransform>()->set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    controls->setActive(false);
    controls->addComponent<MirrorLayout>();
    field = World::get().createObject("LookField", &controls->transform());
    // Starts at 0.35 * 1280 = 448 px and runs to the right edge, while the zone ends at 640.
    // Between the two lies a strip that belongs to both, where the tests put their finger.
    field->addComponent<RectTransform>()->set({0.35f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Fully transparent, but the image is still what a touch lands on.
    field->addComponent<Image>()->color = Color(1, 1, 1, 0);
    look = field->addComponent<BehindProbe>();
    stick = rect("Joystick", &controls->transform(), {0, 0}, {200, 200}, {200, 200});
    stick->addComponent<Image>();
    joy = stick->addComponent<Joystick>();
    zone = World::get().createObject("JoystickZone", &controls->transform());
    zone->addComponent<RectTransform>()->set({0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    zone->addComponent<Image>()->color = Color(0, 0, 0, 0);
    zone->addComponent<JoystickZone>()->joystick = joy;
    // Centred 165 px in from the right edge, at x 1115, so it spans 990 to 1240.
    pick = rect("PickButton", &controls->transform(), {1, 0}, {-165, 450}, {250, 140});
    pick->addComponent<Image>();
    pick->addComponent<Button>();
    controls->setActive(true);
    // Lays the controls out once; before that their rects hold nothing worth comparing.
    inputFrame([] {});
  }
  Vec4 rectOf(GameObject* o) { return o->getComponent<RectTransform>()->rect_; }
};

TEST_F(PlayControlsTest, FloatingStickComesToTheFingerAnywhereOnItsHalfAndGoesHome) {
  // Taken before any touch, so that the end of the test can ask for exactly the same place.
  const Vec2 home = centreOf(stick);
  const Vec2 onTheLeft{560, 420};   // on the left half, over the look field's edge
  // Fixed: the look field has that touch, the stick stays where it is.
  inputFrame([&] { Input::touchDown(1, onTheLeft); });
  EXPECT_EQ(look->downs, 1);
  EXPECT_FALSE(joy->held());
  inputFrame([&] { Input::touchUp(1, onTheLeft); });

  changeSettings([](PlayerSettings& s) { s.joystickMode = JoystickMode::Floating; });
  // Lets the controls take up the new mode before the next finger comes down.
  inputFrame([] {});
  inputFrame([&] { Input::touchDown(2, onTheLeft); });
  EXPECT_TRUE(joy->held());
  EXPECT_EQ(look->downs, 1) << "the floating stick's touch is not a look";
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f) << "the stick comes to the finger: no push yet";
  inputFrame([&] { Input::touchMove(2, onTheLeft + Vec2(50, 0)); });
  // The finger went 50 px, half of the stick's 100 px half width, so the axis reads 0.5.
  EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-3f);
  // The stick stays where the finger first landed and does not trail after the 50 px move.
  EXPECT_NEAR(centreOf(stick).x, onTheLeft.x, 0.5f);
  EXPECT_NEAR(centreOf(stick).y, onTheLeft.y, 0.5f);
  inputFrame([&] { Input::touchUp(2, onTheLeft + Vec2(50, 0)); });
  // One more frame after the release, so that the stick is laid out at home before its centre is
  // read.
  inputFrame([] {});
  EXPECT_FALSE(joy->held());
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  EXPECT_EQ(centreOf(stick), home);

  // The right half still looks; a stick put away (in the car) floats nowhere.
  inputFrame([&] { Input::touchDown(3, {800, 420}); });
  inputFrame([&] { Input::touchUp(3, {800, 420}); });
  EXPECT_EQ(look->downs, 2);
  // The mode is still floating; only the stick's own image stops taking touches. The zone must
  // then let the finger through, and the look field counts its third press.
  stick->getComponent<Image>()->raycastTarget = false;
  inputFrame([] {});
  inputFrame([&] { Input::touchDown(4, onTheLeft); });
  inputFrame([&] { Input::touchUp(4, onTheLeft); });
  EXPECT_FALSE(joy->held());
  EXPECT_EQ(look->downs, 3);
}

TEST_F(PlayControlsTest, LeftHandedLayoutSwapsStickAndLookFieldAndMirrorsTheButtons) {
  // Copies from before the flip; both the mirrored places and the return at the end are measured
  // against them.
  const Vec4 fieldRect = rectOf(field), stickRect = rectOf(stick), pickRect = rectOf(pick);
  changeSettings([](PlayerSettings& s) { s.leftHanded = true; });
  inputFrame([] {});
  inputFrame([] {});
  const float w = 1280;
  // Only x changes: the gap on the left becomes the gap on the right. The stick at x 100, 200
  // wide, goes to 1280 - 100 - 200 = 980; the pick button goes from 990 to 40.
  auto mirrored = [&](const Vec4& r) { return Vec4(w - r.x - r.z, r.y, r.z, r.w); };
  for (auto [o, before] : {std::pair{field, fieldRect}, {stick, stickRect}, {pick, pickRect}}) {
    const Vec4 now = rectOf(o), want = mirrored(before);
    EXPECT_NEAR(now.x, want.x, 0.5f) << o->name;
    EXPECT_NEAR(now.z, want.z, 0.5f) << o->name;
    EXPECT_NEAR(now.y, want.y, 0.5f) << o->name;
  }
  EXPECT_NEAR(rectOf(zone).x, w * 0.5f, 0.5f) << "the stick's half goes with it";

  // A stick held by a finger is not moved from under it: the flip back waits for the release.
  inputFrame([&] { Input::touchDown(5, centreOf(stick)); });
  // Stops the test here if the finger did not catch the stick, since the wait checked below would
  // otherwise prove nothing.
  ASSERT_TRUE(joy->held());
  changeSettings([](PlayerSettings& s) { s.leftHanded = false; });
  inputFrame([] {});
  inputFrame([] {});
  // Two frames after the setting went back the stick is still at 980, under the finger.
  EXPECT_NEAR(rectOf(stick).x, mirrored(stickRect).x, 0.5f);
  // The stick has not moved, so its centre is still the point where the finger went down.
  inputFrame([&] { Input::touchUp(5, centreOf(stick)); });
  inputFrame([] {});
  inputFrame([] {});
  for (auto [o, before] : {std::pair{field, fieldRect}, {stick, stickRect}, {pick, pickRect}})
    EXPECT_NEAR(rectOf(o).x, before.x, 0.5f) << o->name << " is back where it was";
}

TEST_F(PlayControlsTest, MirrorLayoutWithAListMovesOnlyThose) {
  auto* m = controls->getComponent<MirrorLayout>();
  // With a list set, the mirroring is limited to the objects in it, and the look field, though a
  // child of the same controls, keeps its place.
  m->only = {pick};
  // A button riding to the right of the pick button, anchored to it.
  GameObject* rider = rect("Rider", &pick->transform(), {0.5f, 0.5f}, {300, 0}, {200, 140});
  // The rider is new, so it needs a layout before its rect can be copied.
  inputFrame([] {});
  const Vec4 fieldRect = rectOf(field), pickRect = rectOf(pick), riderRect = rectOf(rider);
  ASSERT_GT(riderRect.x, pickRect.x);
  changeSettings([](PlayerSettings& s) { s.leftHanded = true; });
  inputFrame([] {});
  inputFrame([] {});
  EXPECT_NEAR(rectOf(field).x, fieldRect.x, 0.5f);
  EXPECT_NEAR(rectOf(pick).x, 1280 - pickRect.x - pickRect.z, 0.5f);
  // The button's centre goes from 1115 to 165 and the rider's from 1415 to -135, so its offset of
  // 300 turns into -300. Had it only been carried along, its centre would be at 465, on the same
  // side as before.
  EXPECT_NEAR(rectOf(rider).x, 1280 - riderRect.x - riderRect.z, 0.5f) << "and what rides on it, on its other side";
}

// Controls bound to a setting show it, follow it when it changes elsewhere, and change it.
TEST_F(WidgetsTest, SettingControlsShowAndChangeTheirSetting) {
  GameObject* panel = rect("Panel", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {800, 600});
  // Hidden until each control has its setting, text and options, so that they wake with everything
  // they read already filled in.
  panel->setActive(false);
  GameObject* fov = rect("FieldOfView", &panel->transform(), {0.5f, 1}, {0, -100}, {400, 130});
  fov->addComponent<Image>();
  auto* slider = fov->addComponent<Slider>();
  GameObject* fovText = rect("FieldOfViewValue", &panel->transform(), {1, 1}, {-100, -100}, {200, 130});
  auto* text = fovText->addComponent<Text>();
  // Sits on the same object as the slider it serves; the toggle and the dropdown below are paired
  // in the same way.
  auto* fc = fov->addComponent<SettingControl>();
  fc->setting = "fieldOfView";
  fc->valueText = text;
  fc->suffix = "\u00b0";
  GameObject* inv = rect("Invert", &panel->transform(), {0.5f, 1}, {0, -250}, {400, 130});
  inv->addComponent<Image>();
  auto* toggle = inv->addComponent<Toggle>();
  inv->addComponent<SettingControl>()->setting = "invertLook";
  GameObject* mode = rect("Joystick", &panel->transform(), {0.5f, 1}, {0, -400}, {400, 130});
  mode->addComponent<Image>();
  auto* drop = mode->addComponent<Dropdown>();
  drop->options = {"Fixed", "Floating"};
  mode->addComponent<SettingControl>()->setting = "joystickMode";
  GameObject* bad = rect("Bad", &panel->transform(), {0, 0}, {0, 0}, {10, 10});
  bad->addComponent<Slider>();
  // There is no setting of this name. The control must say so in the log, and the others on the
  // panel must work all the same.
  bad->addComponent<SettingControl>()->setting = "shadows";
  panel->setActive(true);
  inputFrame([] {});

  // Nothing above gave the slider a range, so 60 and 90 can only have come through the
  // SettingControl.
  EXPECT_EQ(slider->minValue, 60.0f) << "the range is the setting's";
  EXPECT_EQ(slider->maxValue, 90.0f);
  EXPECT_EQ(slider->value(), 65.0f);
  EXPECT_EQ(text->text, "65\u00b0");
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(drop->value(), 0);
  EXPECT_TRUE(Log::contains("SettingControl.setting: no setting \"shadows\""));

  // A finger on the slider's right end.
  const Vec4 r = fov->getComponent<RectTransform>()->rect_;
  // One pixel inside the right edge, to be sure of a hit. On a 400 px slider from 60 to 90 a pixel
  // is 0.075, so the value may fall just short of 90 and is compared loosely, while the text shows
  // a whole number.
  tap({r.x + r.z - 1, r.y + r.w * 0.5f});
  EXPECT_NEAR(PlayerSettings::current().fieldOfView, 90.0f, 0.2f);
  EXPECT_EQ(text->text, "90\u00b0");
  tap(centreOf(inv));
  EXPECT_TRUE(PlayerSettings::current().invertLook);
  // Choosing by code must reach the setting just as a tap does; option 1 stands for the floating
  // mode.
  drop->setValue(1);
  EXPECT_EQ(PlayerSettings::current().joystickMode, JoystickMode::Floating);

  // Changed elsewhere (a file, the defaults button): the controls follow.
  PlayerSettings::set(PlayerSettings{});
  // All settings are at their defaults now, and one frame is enough for the three controls and the
  // text to show them.
  inputFrame([] {});
  EXPECT_EQ(slider->value(), 65.0f);
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(drop->value(), 0);
  EXPECT_EQ(text->text, "65\u00b0");
}

TEST_F(WidgetsTest, KeyChooserTakesTheNextDesktopKeyAndTradesWithTheActionThatHadIt) {
  // A menu around it whose back key must not fire while a key is being chosen.
  int backs = 0;
  GameObject* back = rect("Back", &canvas->transform(), {1, 1}, {-100, -100}, {200, 130});
  back->addComponent<Image>();
  back->addComponent<Button>()->onClick.addListener([&] { ++backs; });
  // Makes Escape press this button, which gives the chooser something to compete with for the same
  // key.
  canvas->addComponent<FocusScope>()->backButton = back->getComponent<Button>();
  GameObject* chooser = rect("FireKey", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {260, 130});
  chooser->setActive(false);
  chooser->addComponent<Image>();
  chooser->addComponent<Button>();
  GameObject* labelObj = rect("Label", &chooser->transform(), {0.5f, 0.5f}, {0, 0}, {240, 110});
  auto* label = labelObj->addComponent<Text>();
  auto* kc = chooser->addComponent<KeyChooser>();
  kc->action = "fire";
  kc->label = label;
  chooser->setActive(true);
  inputFrame([] {});
  // The text shows the key's display name, while the setting itself holds "space" in lower case.
  EXPECT_EQ(label->text, "Space");

  // Down and up go in separate frames, so that the key is seen held before it is let go.
  auto press = [&](const char* key) {
    inputFrame([&] { Input::keyDown(key); });
    inputFrame([&] { Input::keyUp(key); });
  };
  struct Case { const char* key; bool stillWaiting; const char* fire; const char* use; };
  // The rows run in order on the same settings. Fire starts with Space and use with E; the second
  // row swaps them, and the third finds them swapped and must leave them so.
  const Case cases[] = {
      {"gamepad_a", true, "space", "e"},   // a pad's button is no key to choose
      {"e", false, "e", "space"},          // use had E: it takes fire's old key
      {"escape", false, "e", "space"},     // gives up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // After the pad's button the chooser is still waiting, so the second row goes on without a new
    // tap; the third has to open it again.
    if (!kc->waiting) tap(centreOf(chooser));
    ASSERT_TRUE(kc->waiting);
    EXPECT_EQ(label->text, "Press a key");
    // While it waits the chooser holds the UI's key capture, which keeps the back button from
    // hearing Escape.
    EXPECT_EQ(World::get().system<UiSystem>()->keyCapture(), kc);
    press(c.key);
    EXPECT_EQ(kc->waiting, c.stillWaiting);
    EXPECT_EQ(PlayerSettings::current().key(KeyAction::Fire), c.fire);
    EXPECT_EQ(PlayerSettings::current().key(KeyAction::Use), c.use);
  }
  EXPECT_EQ(label->text, "E");
  EXPECT_EQ(backs, 0) << "the Escape that gave up did not also go back";
  EXPECT_EQ(World::get().system<UiSystem>()->keyCapture(), nullptr);
  press("escape");
  EXPECT_EQ(backs, 1) << "and once done the menu has its keys again";
}

// A binding that names an action listens to the player's key for it; gamepad buttons stay.
TEST_F(WorldTest, KeyBindingWithAnActionListensToThePlayersKey) {
  GameObject* o = World::get().createObject("PickButton");
  auto* b = o->addComponent<Button>();
  auto* kb = o->addComponent<KeyBinding>();
  // With an action named, "f" gives way to the key the player has set for it. That is why F does
  // nothing in the row where the player has chosen X.
  kb->keys = {"gamepad_a", "f"};
  kb->action = "pickUp";
  int clicks = 0;
  b->onClick.addListener([&] { ++clicks; });
  frames(1);
  struct Case { const char* playersKey; const char* pressed; bool clicks; };
  const Case cases[] = {
      {"f", "f", true}, {"x", "f", false}, {"x", "x", true}, {"x", "gamepad_a", true}, {"f", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.playersKey) + " pressing " + c.pressed);
    // Starts from the defaults in each row, so a key from the row before cannot linger.
    PlayerSettings s;
    s.keys[size_t(KeyAction::PickUp)] = c.playersKey;
    PlayerSettings::set(s);
    const int before = clicks;
    // Input's frame is begun by hand here, before the key goes down, so that the press is new in
    // the frame that follows.
    Input::beginFrame();
    Input::keyDown(c.pressed);
    frames(1);
    Input::beginFrame();
    // Let go and given a frame of its own, because a later row may press the same key, as the two
    // with X do.
    Input::keyUp(c.pressed);
    frames(1);
    EXPECT_EQ(clicks > before, c.clicks);
  }
}

// The pause button presses itself when the app loses the player: the window's focus, the app put
// in the background, the gamepad gone; never over a night's outcome, never when the game is
// already held, never for a loss from before it was shown.
TEST_F(WidgetsTest, PressOnFocusLossPausesWhenThePlayerIsGone) {
  GameObject* outcome = rect("LevelFailed", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {400, 300});
  outcome->setActive(false);
  GameObject* pause = rect("PauseButton", &canvas->transform(), {1, 1}, {-100, -100}, {200, 130});
  pause->addComponent<Image>();
  auto* b = pause->addComponent<Button>();
  int presses = 0;
  // The listener only counts and does not pause anything, so the time scale stays what each row
  // sets.
  b->onClick.addListener([&] { ++presses; });
  pause->addComponent<PressOnFocusLoss>()->notWhileShown = {outcome};
  inputFrame([] {});
  // The last flag is the expected outcome; the ones before it set the scene in which the event
  // arrives.
  struct Case { const char* name; AppEvent event; float timeScale; bool outcomeUp, interactable, hiddenThenShown, presses; };
  const Case cases[] = {
      {"window loses focus", AppEvent::FocusLost, 1, false, true, false, true},
      {"app to the background", AppEvent::Paused, 1, false, true, false, true},
      {"gamepad gone", AppEvent::GamepadLost, 1, false, true, false, true},
      {"focus comes back", AppEvent::FocusGained, 1, false, true, false, false},
      {"app comes back", AppEvent::Resumed, 1, false, true, false, false},
      {"already held", AppEvent::FocusLost, 0, false, true, false, false},
      {"over the outcome", AppEvent::FocusLost, 1, true, true, false, false},
      {"button off", AppEvent::FocusLost, 1, false, false, false, false},
      {"lost while the button was hidden", AppEvent::FocusLost, 1, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A scale of 0 is how the button sees that the game is already held.
    Time::setTimeScale(c.timeScale);
    outcome->setActive(c.outcomeUp);
    b->interactable = c.interactable;
    const int before = presses;
    // The event comes while the button is hidden and it is shown only afterwards, so the loss must
    // not be kept and acted on when it wakes.
    if (c.hiddenThenShown) pause->setActive(false);
    App::notifyLifecycle(c.event);
    if (c.hiddenThenShown) pause->setActive(true);
    // Two frames leave room for a press that comes late or comes twice.
    inputFrame([] {});
    inputFrame([] {});
    // Asks for exactly one press, as a second one could undo the first on a button that toggles.
    EXPECT_EQ(presses - before, c.presses ? 1 : 0);
  }
  // The scale is shared through Time and outlives the loop, so it is left at 1 whichever row came
  // last.
  Time::setTimeScale(1);
}
