/*
 * Checks that a bound key works a button as long as the button can be used, by counting onDown,
 * onUp and onClick while the key goes down and up in separate frames.
 */
#include <gtest/gtest.h>

#include "platform/ui/key_binding.h"
#include "platform/ui/ui.h"
#include "world_fixture.h"

using namespace bz;

TEST_F(WorldTest, KeyBindingPressesTheButtonOnlyWhileItIsShownAndInteractable) {
  GameObject* o = World::get().createObject("Drop");
  auto* b = o->addComponent<Button>();
  o->addComponent<KeyBinding>()->keys = {"gamepad_a"};
  int downs = 0, ups = 0, clicks = 0;
  b->onDown.addListener([&] { ++downs; });
  b->onUp.addListener([&] { ++ups; });
  b->onClick.addListener([&] { ++clicks; });
  auto tapKey = [&] {
    Input::beginFrame();
    Input::keyDown("gamepad_a");
    frames(1);
    // The button must stay pressed between the two frames, not just flash on the key's way down.
    EXPECT_TRUE(b->pressed()) ;
    Input::beginFrame();
    Input::keyUp("gamepad_a");
    frames(1);
  };
  frames(1);
  tapKey();
  EXPECT_EQ((std::vector<int>{downs, ups, clicks}), (std::vector<int>{1, 1, 1}));

  b->interactable = false;
  Input::beginFrame();
  Input::keyDown("gamepad_a");
  frames(1);
  Input::beginFrame();
  Input::keyUp("gamepad_a");
  frames(1);
  EXPECT_EQ(clicks, 1);

  // Hidden while held: it lets go without a click.
  b->interactable = true;
  Input::beginFrame();
  Input::keyDown("gamepad_a");
  frames(1);
  o->setActive(false);
  // Checked before another frame runs: hiding raises onUp at once, and the click count stays at 1.
  EXPECT_EQ((std::vector<int>{downs, ups, clicks}), (std::vector<int>{2, 2, 1}));
  Input::beginFrame();
  Input::keyUp("gamepad_a");
  o->setActive(true);
  frames(1);
  EXPECT_EQ(clicks, 1);
}
