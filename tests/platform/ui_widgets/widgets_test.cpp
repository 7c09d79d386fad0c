/*
 * Feeds touches, keys and text through whole frames and checks what the joystick, the text field
 * and the on-screen keyboard make of them. Both fixtures put their widgets on the canvas that the
 * base SetUp creates, so that has to run first. Input goes in inside inputFrame, which also runs
 * the world for one frame, so results can be read as soon as it returns. The walk is read back
 * from the Input axes, while typed text is read from the field or from the keyboard's own text.
 */
#include <gtest/gtest.h>

#include "widgets_fixture.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/ui/joystick.h"
#include "platform/ui/key_binding.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

using namespace bz;

namespace {
// Stands in for the game's look field: records the drags and presses that reach it.
class LookProbe : public Component, public PointerHandler {
 public:
  // Finger ids in order of arrival, so comparing the whole list also catches a press that is
  // delivered twice.
  std::vector<int> downs, ups;
  // Running sum over all fingers, not reset on release: (-30, 12) from one finger and (5, 0) from
  // the next make (-25, 12).
  Vec2 dragged{0, 0};
  void OnPointerDown(const PointerEvent& e) override { downs.push_back(e.pointerId); }
  void OnDrag(const PointerEvent& e) override { dragged += e.delta; }
  void OnPointerUp(const PointerEvent& e) override { ups.push_back(e.pointerId); }
};
BZ_COMPONENT(LookProbe) {}
}  // namespace

// Puts a stick and a look field side by side. The field is centred at 0.75 * 1280 = 960 and is 640
// wide, so it starts at x = 640, well clear of the stick, which ends at x = 300.
class JoystickTest : public WidgetsTest {
 protected:
  GameObject* stick = nullptr;
  GameObject* knob = nullptr;
  Joystick* joy = nullptr;
  LookProbe* look = nullptr;
  void SetUp() override {
    WidgetsTest::SetUp();
    // The look field covers the right half, the stick sits bottom left.
    GameObject* field = rect("LookField", &canvas->transform(), {0.75f, 0.5f}, {0, 0}, {640, 720});
    // Alpha 0 makes the field invisible, yet it must still take touches, as the tests expect
    // presses to reach the probe.
    field->addComponent<Image>()->color = Color(1, 1, 1, 0);
    look = field->addComponent<LookProbe>();
    stick = rect("Joystick", &canvas->transform(), {0, 0}, {200, 200}, {200, 200});
    // Kept inactive until the image, the knob and the Joystick are in place, so the component
    // first becomes active with its hierarchy complete.
    stick->setActive(false);
    stick->addComponent<Image>();
    knob = rect("Knob", &stick->transform(), {0.5f, 0.5f}, {0, 0}, {80, 80});
    // The knob covers the stick's centre, where the first test presses. Not being a raycast
    // target, it leaves those touches to the stick's image.
    knob->addComponent<Image>()->raycastTarget = false;
    joy = stick->addComponent<Joystick>();
    stick->setActive(true);
  }
};

TEST_F(JoystickTest, StickAndLookFieldTakeOneFingerEach) {
  const Vec2 stickCentre = centreOf(stick);   // (200, 200): a 200-unit stick has a 100-pixel radius
  const Vec2 lookStart{1000, 400};
  inputFrame([&] {
    Input::touchDown(3, stickCentre);
    Input::touchDown(7, lookStart);
  });
  EXPECT_TRUE(joy->held());
  EXPECT_EQ(look->downs, std::vector<int>{7});

  inputFrame([&] {
    Input::touchMove(3, stickCentre + Vec2(50, 100));   // half right, full up (clamped to the rim)
    Input::touchMove(7, lookStart + Vec2(-30, 12));
  });
  // The offset (50, 100) over the radius of 100 is (0.5, 1), about 1.118 long. That is past the
  // rim, so it is scaled back to length 1: about (0.447, 0.894).
  const float len = std::sqrt(0.5f * 0.5f + 1.0f);
  EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f / len, 1e-3f);
  EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f / len, 1e-3f);
  EXPECT_EQ(look->dragged, Vec2(-30, 12)) << "the stick's finger never reaches the look field";
  // The knob follows the clamped position, not the finger: about 44.7 to the right instead of 50.
  EXPECT_NEAR(knob->getComponent<RectTransform>()->anchoredPosition.x, 100.0f * 0.5f / len, 0.01f);

  // Lifting the look finger leaves the walk alone.
  inputFrame([&] { Input::touchUp(7, lookStart + Vec2(-30, 12)); });
  EXPECT_EQ(look->ups, std::vector<int>{7});
  // Finger 3 sent nothing in this frame, so a held stick has to keep its last value without new
  // input.
  EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f / len, 1e-3f);

  // A new finger on the look field while the stick is held.
  inputFrame([&] { Input::touchDown(8, lookStart); });
  inputFrame([&] { Input::touchMove(8, lookStart + Vec2(5, 0)); });
  EXPECT_EQ(look->dragged, Vec2(-25, 12));
  EXPECT_TRUE(joy->held());

  // Lifting the stick's finger: back to the centre.
  inputFrame([&] { Input::touchUp(3, stickCentre + Vec2(50, 100)); });
  EXPECT_FALSE(joy->held());
  // Compared exactly: the release must set the axes to zero at once, not let them fade out.
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
  EXPECT_EQ(knob->getComponent<RectTransform>()->anchoredPosition, Vec2(0, 0));
  EXPECT_TRUE(look->ups == std::vector<int>{7}) << "finger 8 is still down";
}

TEST_F(JoystickTest, HidingTheStickWhileHeldStopsTheWalk) {
  // The press alone steers, with no drag needed: 60 left of the centre over a radius of 100 gives
  // -0.6.
  inputFrame([&] { Input::touchDown(0, centreOf(stick) + Vec2(-60, 0)); });
  EXPECT_NEAR(Input::getAxis("Horizontal"), -0.6f, 1e-3f);
  stick->setActive(false);
  // No frame has run since the stick was hidden, so the axis must be cleared by the deactivation
  // itself and not by a later update.
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(JoystickTest, FadedStickTakesItsKnobAlong) {
  stick->getComponent<Image>()->color.a = 0.0f;   // getting into the car
  stick->getComponent<Image>()->raycastTarget = false;
  // The knob takes over the stick's alpha during a frame, so one has to run before the check.
  inputFrame([] {});
  EXPECT_EQ(knob->getComponent<Image>()->color.a, 0.0f);
  inputFrame([&] { Input::touchDown(0, centreOf(stick) + Vec2(50, 0)); });
  EXPECT_FALSE(joy->held()) << "an image that takes no touches does not steer";
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

// Offers one text field near the top of the canvas and collects what it submits. Each test opens
// the keyboard its own way, or not at all.
class KeyboardTest : public WidgetsTest {
 protected:
  InputField* field = nullptr;
  // Submitted texts in order. Comparing the whole list also shows a text submitted twice.
  std::vector<std::string> submitted;
  void SetUp() override {
    WidgetsTest::SetUp();
    GameObject* f = rect("Password", &canvas->transform(), {0.5f, 0.9f}, {0, 0}, {400, 60});
    f->addComponent<Image>();
    field = f->addComponent<InputField>();
    field->onEndEdit.addListener([this](const std::string& s) { submitted.push_back(s); });
  }
  // Takes three frames: one for the layout, without which the key's centre could not be relied on,
  // then touch down and touch up. A failed ASSERT leaves just this helper, so the calling test
  // carries on.
  void tapKey(const char* key) {
    ScreenKeyboard* kb = ScreenKeyboard::instance();
    ASSERT_NE(kb, nullptr);
    GameObject* k = kb->keyObject(key);
    ASSERT_NE(k, nullptr) << key;
    inputFrame([] {});   // lay the keyboard out
    tap(centreOf(k));
  }
};

TEST_F(KeyboardTest, TouchTypingGoesIntoTheFocusedField) {
  // Makes focusing a field bring up the keyboard without a touch screen. The base TearDown
  // switches this off again.
  ScreenKeyboard::setForceOnFocus(true);
  tap(centreOf(field->gameObject()));
  inputFrame([] {});
  ASSERT_TRUE(ScreenKeyboard::visible());
  // Backspace takes out the x: "h4x" becomes "h4", and the q makes "h4q".
  for (const char* k : {"h", "4", "x", "backspace", "q"}) tapKey(k);
  EXPECT_EQ(field->text, "h4q");
  EXPECT_TRUE(field->focused) << "pressing keys keeps the focus";
  tapKey("done");
  EXPECT_EQ(submitted, std::vector<std::string>{"h4q"});
  EXPECT_FALSE(field->focused);
  inputFrame([] {});
  EXPECT_FALSE(ScreenKeyboard::visible());
}

TEST_F(KeyboardTest, DesktopTypesWithThePhysicalKeyboard) {
  tap(centreOf(field->gameObject()));
  ASSERT_TRUE(field->focused);
  // Characters arrive as text, while editing keys such as backspace and return arrive as key
  // presses. A test has to use the right channel for each.
  inputFrame([] { Input::addText("ab9"); });
  inputFrame([] { Input::keyDown("backspace"); });
  inputFrame([] { Input::keyUp("backspace"); });
  EXPECT_EQ(field->text, "ab");
  EXPECT_FALSE(ScreenKeyboard::visible()) << "no touch screen: no on-screen keyboard";
  inputFrame([] { Input::keyDown("return"); });
  EXPECT_EQ(submitted, std::vector<std::string>{"ab"});
  inputFrame([] { Input::addText("zz"); });
  EXPECT_EQ(field->text, "ab") << "after submitting, typing goes nowhere";
}

TEST_F(KeyboardTest, OpenedForAFieldTypesIntoItWithoutTheFocus) {
  // Opened from a button: the button took the touch, the field has no focus.
  ScreenKeyboard::open("", field);
  inputFrame([] {});
  tapKey("3");
  // Physical typing must reach the field as well, although it never gained the focus.
  inputFrame([] { Input::addText("z"); });
  EXPECT_EQ(field->text, "3z");
  tapKey("done");
  EXPECT_EQ(submitted, std::vector<std::string>{"3z"});
  EXPECT_FALSE(ScreenKeyboard::visible());
}

// While the keyboard is up for a field: the gamepad walks its keys and types the focused one,
// X rubs out, letters of the desktop keyboard type rather than press the screen's key bindings
// or move the focus, the back key puts the keyboard away, and hiding the field takes it too.
TEST_F(KeyboardTest, UpForAFieldItTakesTheGamepadAndKeepsLettersAsLetters) {
  GameObject* pause = rect("Pause", &canvas->transform(), {0.1f, 0.1f}, {0, 0}, {100, 60});
  pause->addComponent<Image>();
  int paused = 0;
  pause->addComponent<Button>()->onClick.addListener([&] { ++paused; });
  pause->addComponent<KeyBinding>()->keys = {"p"};
  // One-character names have their terminator at k[1], so they send text along with the key, as a
  // desktop keyboard does. Longer names such as "gamepad_a" send the key alone. Down and up go in
  // separate frames.
  auto press = [&](const char* k) {
    inputFrame([&] {
      Input::keyDown(k);
      if (k[1] == 0) Input::addText(k);
    });
    inputFrame([&] { Input::keyUp(k); });
  };
  ScreenKeyboard::open("", field);
  inputFrame([] {});
  inputFrame([] {});
  UiSystem* ui = World::get().system<UiSystem>();
  ASSERT_NE(ui->focusedControl(), nullptr);
  EXPECT_EQ(ui->focusedControl()->gameObject()->name, "Key_1") << "the focus starts on the top-left key";
  for (const char* k : {"gamepad_down", "gamepad_right", "gamepad_a"}) press(k);   // 1 -> q -> w
  EXPECT_EQ(field->text, "w");
  for (const char* k : {"p", "a", "s"}) press(k);
  EXPECT_EQ(field->text, "wpas");
  EXPECT_EQ(paused, 0) << "a letter typed is not the pause key";
  EXPECT_EQ(ui->focusedControl()->gameObject()->name, "Key_w") << "letters do not walk the focus";
  press("gamepad_x");
  EXPECT_EQ(field->text, "wpa");
  press("escape");
  EXPECT_FALSE(ScreenKeyboard::visible()) << "the back key puts it away";
  press("p");
  EXPECT_EQ(paused, 1) << "no longer typing: the key is the screen's again";

  ScreenKeyboard::open("", field);
  inputFrame([] {});
  ASSERT_TRUE(ScreenKeyboard::visible());
  // Nothing closes the keyboard directly here. It has to notice in the next frame that its field
  // is hidden.
  field->gameObject()->setActive(false);
  inputFrame([] {});
  EXPECT_FALSE(ScreenKeyboard::visible()) << "the field's panel went, and the keyboard with it";
}

TEST_F(KeyboardTest, OpenedFromCodeTypesIntoItsOwnText) {
  // With no field given, the typed text gathers in the keyboard object. It is read again after
  // "done", so putting the keyboard away must not destroy it.
  ScreenKeyboard* kb = ScreenKeyboard::open("");
  inputFrame([] {});
  ASSERT_TRUE(ScreenKeyboard::visible());
  tapKey("7");
  tapKey("k");
  EXPECT_EQ(kb->text, "7k");
  EXPECT_TRUE(ScreenKeyboard::visible());
  tapKey("done");
  EXPECT_TRUE(kb->done);
  EXPECT_FALSE(ScreenKeyboard::visible());
}
