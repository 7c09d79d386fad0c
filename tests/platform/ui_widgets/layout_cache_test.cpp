// The UI system keeps its trees of controls between frames and rebuilds them only when objects,
// components or canvases come and go. Whatever changes after a frame has been laid out must
// show in the next one: each case lays out, changes one thing, lays out again and looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world_fixture.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

using namespace bz;

namespace {

// Keeps one small tree, Canvas > Panel > Box, in a fresh world. Its members and the base's
// frames() are public because the lambdas in kStaleCases sit outside the class and call them.
class LayoutCacheTest : public WorldTest {
 public:
  using WorldTest::frames;
  GameObject* canvas = nullptr;
  GameObject* panel = nullptr;   // 400x200 in the middle of a 1280x720 screen
  GameObject* box = nullptr;     // 100x100 at the panel's lower left corner, drawn

  // The base sets up the world first, as the objects below are created in it. The screen has the
  // same size as the canvas's reference resolution, so the expected rects can be written in plain
  // screen pixels.
  void SetUp() override {
    WorldTest::SetUp();
    Settings::clear();
    App::setScreenSize(1280, 720);
    canvas = World::get().createObject("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {1280, 720};
    canvas->addComponent<RectTransform>();
    panel = rect("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {400, 200});
    box = rect("Box", panel, {0, 0}, {50, 50}, {100, 100});
    box->addComponent<Image>();
    // The first layout happens here, so a test body starts with trees already built and whatever
    // it changes is a change to a laid out screen.
    frames(1);
  }
  void TearDown() override {
    Settings::clear();
    WorldTest::TearDown();
  }
  // Both anchors are the same point, so sizeDelta is the whole size and pos runs from that point
  // to the rect's centre. Box has anchor (0, 0) and pos (50, 50): its centre is 50 px in from the
  // panel's corner and its own corner falls on the panel's.
  GameObject* rect(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = World::get().createObject(name, &parent->transform());
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  static UiSystem& ui() { return *World::get().system<UiSystem>(); }
  // Holds what the last layout worked out as x, y, width and height; after a change it needs
  // another frame before it means anything.
  static Vec4 rectOf(GameObject* o) { return o->getComponent<RectTransform>()->rect_; }
  // The objects drawn this frame, back to front ("veil" for a dimming without a graphic).
  static std::vector<std::string> drawn() {
    std::vector<std::string> out;
    // A dimming is in the list without a graphic, so the pointer is checked before the name is
    // read through it.
    for (const UiSystem::DrawItem& d : ui().drawList()) out.push_back(d.graphic ? d.graphic->gameObject()->name : "veil");
    return out;
  }
  static bool isDrawn(const std::string& name) {
    const auto d = drawn();
    return std::find(d.begin(), d.end(), name) != d.end();
  }
};

TEST_F(LayoutCacheTest, FirstLayoutPlacesAndDrawsTheBox) {
  // The panel's lower left corner is (440, 260); the box's centre sits 50 px in from it.
  EXPECT_EQ(rectOf(panel), Vec4(440, 260, 400, 200));
  // The centre is at 440 + 50 = 490 and 260 + 50 = 310; taking off half of 100 gives the panel's
  // own corner again.
  EXPECT_EQ(rectOf(box), Vec4(440, 260, 100, 100));
  EXPECT_EQ(drawn(), std::vector<std::string>{"Box"});
  // The point is the box's centre. The panel has no graphic, so only the box can answer here.
  EXPECT_EQ(ui().hitTest({490, 310}), box->getComponent<Image>());
}

struct StaleCase {
  const char* what;
  // The change gets the fixture so that it can add rects and run frames of its own; the check gets
  // only the objects and reads the rest through the static helpers or the world.
  std::function<void(LayoutCacheTest&, GameObject* canvas, GameObject* panel, GameObject* box)> change;
  std::function<void(GameObject* canvas, GameObject* panel, GameObject* box)> check;
};

// Every case changes one thing after the first layout.
const StaleCase kStaleCases[] = {
    {"a moved rect",
     [](LayoutCacheTest&, GameObject*, GameObject*, GameObject* box) { box->getComponent<RectTransform>()->anchoredPosition = {250, 150}; },
     [](GameObject*, GameObject*, GameObject* box) {
       // The centre moves to 440 + 250 = 690 and 260 + 150 = 410, so the corner is at (640, 360).
       EXPECT_EQ(box->getComponent<RectTransform>()->rect_, Vec4(640, 360, 100, 100));
       EXPECT_EQ(World::get().system<UiSystem>()->hitTest({690, 410}), box->getComponent<Image>());
       // The old centre must find nothing: hit testing has to use the new rect as well as drawing
       // does.
       EXPECT_EQ(World::get().system<UiSystem>()->hitTest({490, 310}), nullptr);
     }},
    {"a moved parent",
     [](LayoutCacheTest&, GameObject*, GameObject* panel, GameObject*) { panel->getComponent<RectTransform>()->anchoredPosition = {-100, 0}; },
     [](GameObject*, GameObject*, GameObject* box) { EXPECT_EQ(box->getComponent<RectTransform>()->rect_, Vec4(340, 260, 100, 100)); }},
    {"a hidden then shown box",
     [](LayoutCacheTest& t, GameObject*, GameObject*, GameObject* box) {
       // The frame between hiding and showing matters: without it the two calls would cancel out
       // before a layout had seen the box hidden.
       box->setActive(false);
       t.frames(1);
       EXPECT_FALSE(LayoutCacheTest::isDrawn("Box"));
       box->setActive(true);
     },
     [](GameObject*, GameObject*, GameObject*) { EXPECT_TRUE(LayoutCacheTest::isDrawn("Box")); }},
    {"a hidden parent",
     [](LayoutCacheTest&, GameObject*, GameObject* panel, GameObject*) { panel->setActive(false); },
     [](GameObject*, GameObject*, GameObject* box) {
       // Only the panel was switched off; the box's own flag is untouched, so being hidden has to
       // come down from the parent.
       EXPECT_FALSE(LayoutCacheTest::isDrawn("Box"));
       // Hidden rects are still laid out.
       EXPECT_EQ(box->getComponent<RectTransform>()->rect_, Vec4(440, 260, 100, 100));
     }},
    {"a disabled graphic",
     [](LayoutCacheTest&, GameObject*, GameObject*, GameObject* box) { box->getComponent<Image>()->setEnabled(false); },
     [](GameObject*, GameObject*, GameObject*) { EXPECT_FALSE(LayoutCacheTest::isDrawn("Box")); }},
    {"a new child",
     [](LayoutCacheTest& t, GameObject*, GameObject* panel, GameObject*) {
       t.rect("Label", panel, {1, 1}, {-50, -50}, {100, 100})->addComponent<Text>();
     },
     [](GameObject*, GameObject*, GameObject*) {
       EXPECT_EQ(LayoutCacheTest::drawn(), (std::vector<std::string>{"Box", "Label"}));
       // The panel's upper right corner is (840, 460). The label's centre is 50 px in from it, at
       // (790, 410), which puts its corner at (740, 360).
       EXPECT_EQ(GameObject::find("Canvas/Panel/Label")->getComponent<RectTransform>()->rect_, Vec4(740, 360, 100, 100));
     }},
    {"a graphic added to a drawn object",
     [](LayoutCacheTest&, GameObject*, GameObject* panel, GameObject*) { panel->addComponent<Image>(); },
     [](GameObject*, GameObject*, GameObject*) { EXPECT_EQ(LayoutCacheTest::drawn(), (std::vector<std::string>{"Panel", "Box"})); }},
    {"a reparented box",
     [](LayoutCacheTest&, GameObject* canvas, GameObject*, GameObject* box) { box->transform().setParent(&canvas->transform(), false); },
     [](GameObject*, GameObject*, GameObject* box) { EXPECT_EQ(box->getComponent<RectTransform>()->rect_, Vec4(0, 0, 100, 100)); }},
    {"a destroyed box",
     [](LayoutCacheTest& t, GameObject*, GameObject*, GameObject* box) {
       // The pointer is not used after this: the frame run here and the one after the change go by
       // without it, and the check leaves its box argument alone.
       destroy(box);
       t.frames(1);
     },
     [](GameObject*, GameObject*, GameObject*) { EXPECT_TRUE(LayoutCacheTest::drawn().empty()); }},
    {"a sibling moved in front",
     [](LayoutCacheTest& t, GameObject*, GameObject* panel, GameObject* box) {
       // Cover has exactly the box's rect, so which of them is hit depends on sibling order alone.
       t.rect("Cover", panel, {0, 0}, {50, 50}, {100, 100})->addComponent<Image>();
       t.frames(1);
       EXPECT_EQ(LayoutCacheTest::drawn(), (std::vector<std::string>{"Box", "Cover"}));
       // Index 1 is the last of the panel's two children, which puts the box in front without
       // adding or removing an object.
       box->transform().setSiblingIndex(1);
     },
     [](GameObject*, GameObject*, GameObject* box) {
       EXPECT_EQ(LayoutCacheTest::drawn(), (std::vector<std::string>{"Cover", "Box"}));
       EXPECT_EQ(World::get().system<UiSystem>()->hitTest({490, 310}), box->getComponent<Image>());
     }},
    {"a second canvas shown for the first time, then sorted below",
     [](LayoutCacheTest& t, GameObject*, GameObject*, GameObject*) {
       // The canvas enters the world already inactive, so the first frame meets it asleep with a
       // child that has a graphic; Cover must stay undrawn until setActive below.
       GameObject* over = World::get().createDetached("Over");
       over->setActiveFlagOnly(false);
       over->addComponent<Canvas>()->sortingOrder = 5;
       over->addComponent<RectTransform>();
       World::get().activateNew(over);
       GameObject* cover = t.rect("Cover", over, {0, 0}, {490, 310}, {100, 100});
       cover->addComponent<Image>();
       t.frames(1);
       EXPECT_EQ(LayoutCacheTest::drawn(), std::vector<std::string>{"Box"});
       over->setActive(true);   // wakes its canvas
       t.frames(1);
       EXPECT_EQ(LayoutCacheTest::drawn(), (std::vector<std::string>{"Box", "Cover"}));
       // Only a field is written and no object comes or goes, so the order of the canvases must
       // follow the present value. At 5 Cover is drawn after Box, at -1 before it.
       over->getComponent<Canvas>()->sortingOrder = -1;
     },
     [](GameObject*, GameObject*, GameObject*) { EXPECT_EQ(LayoutCacheTest::drawn(), (std::vector<std::string>{"Cover", "Box"})); }},
    {"a dialogue shown over the panel",
     [](LayoutCacheTest& t, GameObject* canvas, GameObject*, GameObject*) {
       GameObject* d = t.rect("Dialogue", canvas, {0.5f, 0.5f}, {0, 0}, {300, 300});
       // Put together while hidden and laid out once that way, so that showing it is the one
       // change left. The veil must then come right before the dialogue and after the box, or it
       // would dim the wrong things.
       d->setActive(false);
       d->addComponent<Image>();
       d->addComponent<ModalPanel>();
       t.frames(1);
       d->setActive(true);
     },
     [](GameObject*, GameObject*, GameObject*) { EXPECT_EQ(LayoutCacheTest::drawn(), (std::vector<std::string>{"Box", "veil", "Dialogue"})); }},
};

TEST_F(LayoutCacheTest, EveryChangeAfterALayoutShowsInTheNext) {
  for (const StaleCase& c : kStaleCases) {
    SCOPED_TRACE(c.what);
    // The test framework has already called SetUp once and will call TearDown at the end, so
    // tearing down first keeps the calls in pairs. Each case gets a new world, and canvas, panel
    // and box are read only after SetUp has filled them again.
    TearDown();
    SetUp();
    c.change(*this, canvas, panel, box);
    frames(1);
    c.check(canvas, panel, box);
  }
}

}  // namespace
