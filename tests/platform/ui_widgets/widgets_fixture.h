#pragma once
#include <gtest/gtest.h>

#include "platform/core/world_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/ui/ui.h"

// A 1280x720 canvas in a headless world, with input delivered a frame at a time as the main
// loop does.
class WidgetsTest : public WorldTest {
 protected:
  bz::GameObject* canvas = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    bz::App::setScreenSize(1280, 720);
    canvas = bz::World::get().createObject("Canvas");
    canvas->addComponent<bz::Canvas>()->referenceResolution = {1280, 720};
    canvas->addComponent<bz::RectTransform>();
  }
  void TearDown() override {
    // Lift every finger so no press is left over for the next test.
    inputFrame([] { for (int f = 0; f < 10; ++f) bz::Input::touchUp(f, {0, 0}); });
    bz::ScreenKeyboard::setForceOnFocus(false);
    WorldTest::TearDown();
  }
  bz::GameObject* rect(const char* name, bz::Transform* parent, bz::Vec2 anchor, bz::Vec2 pos, bz::Vec2 size) {
    bz::GameObject* o = bz::World::get().createObject(name, parent);
    auto* rt = o->addComponent<bz::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  // One frame of input as the main loop delivers it.
  template <class Fn> void inputFrame(Fn&& feed) {
    bz::Input::beginFrame();
    feed();
    bz::World::get().frame(1.0f / 60.0f);
  }
  static bz::Vec2 centreOf(bz::GameObject* o) { return o->getComponent<bz::RectTransform>()->screenCenter(); }
  void tap(bz::Vec2 p, int finger = 0) {
    inputFrame([&] { bz::Input::touchDown(finger, p); });
    inputFrame([&] { bz::Input::touchUp(finger, p); });
  }
};
