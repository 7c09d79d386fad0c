/*
 * Feeds touches and mouse moves into a look field and checks the delta it hands to the player's
 * controller. A finger pressed on the field is followed by its id, its movement since the last
 * frame is multiplied by the speed, and MyScripts passes the result on as the controller's look
 * axis. The delta belongs to a single frame, so a finger that rests gives zero.
 */
#include <gtest/gtest.h>

#include "interaction/FixedTouchField.h"
#include "interaction/MyScripts.h"
#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/ui.h"

using namespace bz;

namespace {

// A look field over the right half of a 1280x720 screen, a player body reading it.
class LookFieldTest : public WorldTest {
 protected:
  // Anchors from 0.5 to 1 with no extra size make the field cover x from 640 to 1280, so the
  // touches at 900 and 1000 land on it and the one at 200 does not.
  void SetUp() override {
    WorldTest::SetUp();
    App::setScreenSize(1280, 720);
    GameObject* canvas = World::get().createObject("HUD");
    canvas->addComponent<Canvas>()->scaleMode = ScaleMode::ConstantPixelSize;
    canvas->addComponent<RectTransform>();
    GameObject* f = World::get().createObject("LookField", &canvas->transform());
    auto* rt = f->addComponent<RectTransform>();
    rt->anchorMin = Vec2(0.5f, 0);
    rt->anchorMax = Vec2(1, 1);
    rt->sizeDelta = Vec2(0, 0);
    f->addComponent<Image>()->color = Color(0, 0, 0, 0);
    field = f->addComponent<FixedTouchField>();
    player = World::get().createObject("Player");
    body = player->addComponent<CharacterController>();
    body->readInput = false;
    look = player->addComponent<MyScripts>();
    look->TouchField = field;
    // One frame without input lets the components start before the first touch.
    frame();
  }
  // One frame with the input of `feed` in it, as the main loop does.
  template <class F> void frame(F feed) {
    // Has to come before the feed, so that what is fed counts as the input of this frame.
    Input::beginFrame();
    feed();
    World::get().frame(1.0f / 60.0f);
  }
  void frame() { frame([] {}); }
  FixedTouchField* field = nullptr;
  GameObject* player = nullptr;
  CharacterController* body = nullptr;
  MyScripts* look = nullptr;
};

TEST_F(LookFieldTest, DragGivesPixelDeltaTimesSpeedAndStillOrLiftedFingerGivesNone) {
  frame([] { Input::touchDown(0, Vec2(1000, 300)); });
  EXPECT_TRUE(field->Pressed);
  EXPECT_EQ(field->PointerId, 0);
  EXPECT_EQ(field->TouchDist, Vec2(0, 0));
  frame([] { Input::touchMove(0, Vec2(1010, 295)); });
  // The finger moved by (10, -5), and the default speed of 1.1 makes that (11, -5.5).
  EXPECT_NEAR(field->TouchDist.x, 11.0f, 1e-4f);
  EXPECT_NEAR(field->TouchDist.y, -5.5f, 1e-4f);
  EXPECT_EQ(field->PointerOld, Vec2(1010, 295));
  frame();   // held still
  EXPECT_EQ(field->TouchDist, Vec2(0, 0));
  frame([] { Input::touchMove(0, Vec2(1030, 295)); });
  EXPECT_NEAR(field->TouchDist.x, 22.0f, 1e-4f);
  frame([] { Input::touchUp(0, Vec2(1030, 295)); });
  EXPECT_FALSE(field->Pressed);
  frame();
  EXPECT_EQ(field->TouchDist, Vec2(0, 0));
}

TEST_F(LookFieldTest, ControllerGetsTheDeltaAsItsLookAxis) {
  field->speed = 2.0f;
  frame([] { Input::touchDown(0, Vec2(900, 400)); });
  const float yaw0 = body->yaw();
  // The field is updated before the body's component in frame order: same-frame delta.
  frame([] { Input::touchMove(0, Vec2(903, 401)); });
  // A move of (3, 1) at speed 2 gives (6, 2).
  EXPECT_EQ(body->lookAxis, Vec2(6, 2));
  // The turn is checked one frame later than the axis, when the axis is back at zero but the yaw
  // has already changed.
  frame();
  EXPECT_NE(body->yaw(), yaw0);
  EXPECT_EQ(body->lookAxis, Vec2(0, 0));   // finger still: no turning
}

TEST_F(LookFieldTest, LookFingerKeepsItsDeltaWhileTheJoystickFingerComesAndGoes) {
  // The joystick's finger is down first, so the look finger is second in the touch list.
  frame([] { Input::touchDown(3, Vec2(200, 200)); });
  frame([] { Input::touchDown(8, Vec2(1000, 300)); });
  EXPECT_EQ(field->PointerId, 8);
  // Lifting the first finger moves the look finger up from second to first place in the list. A
  // field that remembered the place instead of the id would lose it here.
  frame([] { Input::touchUp(3, Vec2(200, 200)); Input::touchMove(8, Vec2(1004, 300)); });
  frame([] { Input::touchMove(8, Vec2(1008, 300)); });
  EXPECT_NEAR(field->TouchDist.x, 4.4f, 1e-4f);
  EXPECT_NEAR(field->TouchDist.y, 0.0f, 1e-4f);
}

TEST_F(LookFieldTest, PressWithoutItsTouchFollowsTheMouse) {
  // No touch with id 42 exists, so the field falls back to the mouse: from 700 to 710 is 10
  // pixels, times 1.1 is 11.
  PointerEvent down;
  down.pointerId = 42;
  down.position = Vec2(700, 100);
  field->OnPointerDown(down);
  frame([] { Input::mouseMove(Vec2(710, 110)); });
  EXPECT_NEAR(field->TouchDist.x, 11.0f, 1e-4f);
  EXPECT_NEAR(field->TouchDist.y, 11.0f, 1e-4f);
}

}  // namespace
