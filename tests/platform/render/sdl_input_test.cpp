/*
 * Hand-built SDL events go straight into an SdlInput, with no window or event loop, and the
 * results are read back from the static Input state. Because that state outlives a single test, it
 * is reset before events are sent. Input::beginFrame() marks the step from one frame to the next,
 * so where a test leaves it out, a press and its release fall in the same frame. Mouse look takes
 * another path: motion is gathered until endEvents() publishes it as axes.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/input/input.h"
#include "platform/input/sdl_input.h"

using namespace bz;

namespace {
// GoogleTest builds a new fixture for each test, so in_ starts fresh every time, while Input has
// to be reset by hand.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::reset();
    // The expected positions below are worked out from this 800 by 600 screen.
    in_.setScreen(800, 600, 800, 600);
  }
  void TearDown() override { in_.shutdown(); }
  // SDL gives finger positions as fractions of the window, with y growing downwards. The zeroed
  // event leaves the fields not set here at 0.
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    in_.handleEvent(e);
  }
  void mouseButton(bool down, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    in_.handleEvent(e);
  }
  // Position and relative motion are separate fields in SDL, so a test can send movement while the
  // position stays put.
  void mouseMove(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    in_.handleEvent(e);
  }
  void key(bool down, SDL_Keycode k) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    in_.handleEvent(e);
  }
  // Searches by id, not by index, so tests don't depend on the order of the touches; null means no
  // touch has that id.
  const Touch* touch(int id) {
    for (int i = 0; i < Input::touchCount(); ++i)
      if (Input::getTouch(i).fingerId == id) return &Input::getTouch(i);
    return nullptr;
  }
  SdlInput in_;
};
}  // namespace

// Two fingers at once (joystick thumb and look thumb) are two touches with their own ids, in
// pixels with the origin at the bottom-left; a lifted finger's id is given to the next one.
TEST_F(SdlInputTest, FingersBecomeIndexedTouches) {
  finger(SDL_FINGERDOWN, 9001, 0.1f, 0.9f);
  finger(SDL_FINGERDOWN, 9002, 0.8f, 0.25f);
  ASSERT_EQ(Input::touchCount(), 2);
  ASSERT_NE(touch(0), nullptr);
  ASSERT_NE(touch(1), nullptr);
  // 0.1 * 800 = 80 across; y is flipped, so 0.9 down the window is (1 - 0.9) * 600 = 60 from the
  // bottom.
  EXPECT_NEAR(touch(0)->position.x, 80, 0.01f);
  EXPECT_NEAR(touch(0)->position.y, 60, 0.01f);
  EXPECT_NEAR(touch(1)->position.y, 450, 0.01f);
  EXPECT_EQ(touch(1)->phase, TouchPhase::Began);
  Input::beginFrame();
  finger(SDL_FINGERMOTION, 9002, 0.7f, 0.25f);
  EXPECT_EQ(touch(1)->phase, TouchPhase::Moved);
  // (0.7 - 0.8) * 800 = -80.
  EXPECT_NEAR(touch(1)->deltaPosition.x, -80, 0.01f);
  // This finger sent nothing since beginFrame(), so its Began has turned into Stationary.
  EXPECT_EQ(touch(0)->phase, TouchPhase::Stationary);
  finger(SDL_FINGERUP, 9001, 0.1f, 0.9f);
  EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
  // The ended touch could still be read in its last frame; the next frame drops it and frees id 0
  // for finger 9003.
  Input::beginFrame();
  finger(SDL_FINGERDOWN, 9003, 0.5f, 0.5f);
  ASSERT_NE(touch(0), nullptr) << "the freed id is reused";
  EXPECT_EQ(touch(0)->phase, TouchPhase::Began);
}

TEST_F(SdlInputTest, LeftMouseButtonActsAsTouchZero) {
  mouseButton(true, SDL_BUTTON_LEFT, 100, 500);
  ASSERT_EQ(Input::touchCount(), 1);
  // The mouse arrives in pixels from the top, so y = 500 becomes 600 - 500 = 100.
  EXPECT_EQ(touch(0)->position, Vec2(100, 100));
  EXPECT_TRUE(Input::getMouseButtonDown(0));
  Input::beginFrame();
  mouseMove(130, 500, 30, 0);
  EXPECT_EQ(touch(0)->phase, TouchPhase::Moved);
  mouseButton(false, SDL_BUTTON_LEFT, 130, 500);
  EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
  Input::beginFrame();
  mouseMove(10, 10, -120, -490);
  EXPECT_EQ(Input::touchCount(), 0) << "moving without a button makes no touch";
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 590));
}

// With the pointer captured (Tab) the mouse turns the view through "Mouse X"/"Mouse Y" and
// touches nothing; Tab again gives the pointer back.
TEST_F(SdlInputTest, CapturedPointerFeedsMouseLook) {
  key(true, SDLK_TAB);
  EXPECT_TRUE(in_.pointerCaptured());
  mouseMove(0, 0, 20, -10);
  mouseMove(0, 0, 10, 0);
  mouseButton(true, SDL_BUTTON_LEFT, 0, 0);
  in_.endEvents(1.0f / 60.0f);
  // Both motions add up before they are published: 20 + 10 = 30.
  EXPECT_NEAR(Input::getAxis("Mouse X"), 30 * in_.mouseSensitivity, 1e-4f);
  // SDL's y grows downwards, so a total of -10 comes out as +10.
  EXPECT_NEAR(Input::getAxis("Mouse Y"), 10 * in_.mouseSensitivity, 1e-4f) << "moving the mouse up looks up";
  EXPECT_EQ(Input::touchCount(), 0);
  in_.endEvents(1.0f / 60.0f);
  EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f) << "deltas are per frame";
  // The release between the two presses must not toggle the capture, or the second press would
  // turn it on again.
  key(false, SDLK_TAB);
  key(true, SDLK_TAB);
  EXPECT_FALSE(in_.pointerCaptured());
}

TEST_F(SdlInputTest, KeysArriveByOurNames) {
  key(true, SDLK_ESCAPE);
  EXPECT_TRUE(Input::getKeyDown("escape"));
  key(true, SDLK_w);
  EXPECT_TRUE(Input::getKey("w"));
  key(false, SDLK_w);
  EXPECT_TRUE(Input::getKeyUp("w"));
  // Android's back button reaches SDL as SDLK_AC_BACK and shares a name with Escape.
  struct { SDL_Keycode k; const char* name; } table[] = {
      {SDLK_ESCAPE, "escape"}, {SDLK_AC_BACK, "escape"}, {SDLK_SPACE, "space"}, {SDLK_RETURN, "return"},
      {SDLK_BACKSPACE, "backspace"}, {SDLK_LEFT, "left"}, {SDLK_UP, "up"}, {SDLK_e, "e"}, {SDLK_7, "7"},
      {SDLK_LSHIFT, "left shift"}};
  for (const auto& t : table) EXPECT_EQ(sdlKeyName(t.k), t.name);
}

TEST_F(SdlInputTest, GamepadButtonsAreKeysForTheUi) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  in_.handleEvent(e);
  EXPECT_TRUE(Input::getKeyDown("gamepad_a"));
  // The same event is sent again with a new type; the button set earlier is still in it.
  e.type = SDL_CONTROLLERBUTTONUP;
  in_.handleEvent(e);
  EXPECT_FALSE(Input::getKey("gamepad_a"));
  EXPECT_TRUE(Input::getKeyUp("gamepad_a"));
}

#include "platform/render/render_system.h"

namespace {

// A window narrower than tall shows a 16:9 band across its middle; a finger there lands on the
// game's picture where it is drawn, and its bars take nothing.
TEST(Letterbox, APortraitWindowKeepsALandscapePictureAndTouchesMapIntoIt) {
  struct Case { int w, h, x, y, cw, ch; };
  // For 720x1280 the band is 720 * 9 / 16 = 405 high and starts at (1280 - 405) / 2 = 437.5, cut
  // to 437. A square window isn't narrower than tall, so it is filled whole.
  const Case cases[] = {{1280, 720, 0, 0, 1280, 720}, {2400, 1080, 0, 0, 2400, 1080}, {720, 1280, 0, 437, 720, 405},
                        {600, 601, 0, 132, 600, 337}, {800, 800, 0, 0, 800, 800}};
  for (const Case& c : cases) {
    int x, y, cw, ch;
    RenderSystem::contentRect(c.w, c.h, x, y, cw, ch);
    EXPECT_EQ(x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(y, c.y) << c.w << "x" << c.h;
    EXPECT_EQ(cw, c.cw) << c.w << "x" << c.h;
    EXPECT_EQ(ch, c.ch) << c.w << "x" << c.h;
  }
  Input::reset();
  SdlInput in;
  in.setScreen(720, 1280, 720, 1280);
  in.setContentRect(0, 437, 720, 405);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 5;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.5f;   // the window's middle is the picture's middle
  in.handleEvent(e);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_NEAR(Input::getTouch(0).position.x, 360.0f, 0.5f);
  // The finger is 640 from the window's bottom, and taking off the 437 bar leaves 203 within the
  // picture.
  EXPECT_NEAR(Input::getTouch(0).position.y, 640.0f - 437.0f, 0.5f);
  // The finger is never lifted, so the shared state is cleared here to keep its touch out of later
  // tests.
  in.shutdown();
  Input::reset();
}

}  // namespace
