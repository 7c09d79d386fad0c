/*
 * Tests how dialogues and screens take input and keyboard focus, by feeding touches, keys and axes
 * into Input and running world frames. The fixture builds a HUD button and a hidden dialogue, and
 * every button counts its clicks by name, so a test can tell what an input reached. Focus, draw
 * order and blocking are read from UiSystem. Changes made to panels take effect when a frame runs,
 * so a frame follows them before the checks. Input and Settings are shared by all tests and are
 * put back at teardown.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/core/registry.h"
#include "platform/core/world_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/key_binding.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

using namespace bz;

namespace {

// A screen with a HUD button under a dialogue of three buttons stacked top to bottom
// (Yes, Maybe, No) and a fourth to the right of Maybe (Later).
class DialogueTest : public WorldTest {
 protected:
  GameObject* canvas = nullptr;
  GameObject* dialogue = nullptr;
  ModalPanel* modal = nullptr;
  // Reading a name that is not there adds it with 0, so the map's size also counts names that were
  // only looked up.
  std::map<std::string, int> clicks;

  void SetUp() override {
    WorldTest::SetUp();
    // Done before the canvas exists, so a safe area set by another test cannot shift the layout.
    Settings::clear();
    App::setScreenSize(1280, 720);
    canvas = World::get().createObject("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {1280, 720};
    canvas->addComponent<RectTransform>();
    // Sits in the bottom-left corner, outside the 800 by 600 dialogue. A tap on it is therefore
    // stopped by the dialogue being modal and not by its picture lying in the way.
    auto* hud = button("HudButton", canvas, {0, 0}, {100, 100}, {160, 100});
    hud->addComponent<KeyBinding>()->keys = {"p"};
    dialogue = rect("Dialogue", canvas, {0.5f, 0.5f}, {0, 0}, {800, 600});
    dialogue->setActive(false);
    dialogue->addComponent<Image>();
    modal = dialogue->addComponent<ModalPanel>();
    button("Yes", dialogue, {0.5f, 0.5f}, {0, 150}, {300, 100});
    button("Maybe", dialogue, {0.5f, 0.5f}, {0, 0}, {300, 100});
    button("No", dialogue, {0.5f, 0.5f}, {0, -150}, {300, 100});
    button("Later", dialogue, {0.5f, 0.5f}, {300, 0}, {200, 100});
    frames(1);
  }
  void TearDown() override {
    // Lifts fingers 0 to 9, as a test that stopped early may have left one down. It needs a frame
    // to be processed, so it comes before the world is torn down.
    inputFrame([] { for (int f = 0; f < 10; ++f) Input::touchUp(f, {0, 0}); });
    Settings::clear();
    WorldTest::TearDown();
  }
  GameObject* rect(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = World::get().createObject(name, &parent->transform());
    auto* rt = o->addComponent<RectTransform>();
    // Equal anchors pin the rect to one point of its parent, so size is its real size and does not
    // follow the parent's.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  GameObject* button(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = rect(name, parent, anchor, pos, size);
    o->addComponent<Image>();
    std::string n = name;
    // The name is copied into the listener because it is used long after this call returns.
    o->addComponent<Button>()->onClick.addListener([this, n] { ++clicks[n]; });
    return o;
  }
  // For paths known to exist: the lookup's result is used unchecked.
  Button* btn(const char* path) { return World::get().findByPath(path)->getComponent<Button>(); }
  template <class Fn> void inputFrame(Fn&& feed) {
    // Feeding comes between the two calls: beginFrame closes the previous frame's input, and
    // frame() lets the world react to the new one.
    Input::beginFrame();
    feed();
    World::get().frame(1.0f / 60.0f);
  }
  void tap(GameObject* o) {
    // Taken once, so press and release hit the same spot even if the control moves in between.
    // They need separate frames because the press and the click are distinct events.
    const Vec2 p = o->getComponent<RectTransform>()->screenCenter();
    inputFrame([&] { Input::touchDown(0, p); });
    inputFrame([&] { Input::touchUp(0, p); });
  }
  // A key pressed and let go, as the driver's key verb does.
  void key(const char* k) {
    inputFrame([&] { Input::keyDown(k); });
    inputFrame([&] { Input::keyUp(k); });
  }
  std::string focusName() const {
    // Having no focus gives an empty name, so tests can compare it like any other.
    Selectable* s = World::get().system<UiSystem>()->focusedControl();
    return s ? s->gameObject()->name : "";
  }
};

TEST_F(DialogueTest, NothingBeneathAShownDialogueTakesInputAndItIsDimmed) {
  GameObject* hud = World::get().findByPath("Canvas/HudButton");
  // Set once and never released in this test. The 0 read under the dialogue and the 1 at the end
  // show that the keyboard's value is masked while the dialogue is up, not erased.
  Input::setAxis("Horizontal", Input::Source::Keyboard, 1.0f);
  tap(hud);
  key("p");
  // One click from the tap and one from the bound key.
  EXPECT_EQ(clicks["HudButton"], 2) << "with no dialogue up the HUD answers touch and keys";
  EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);

  dialogue->setActive(true);
  frames(1);
  tap(hud);
  key("p");
  EXPECT_EQ(clicks["HudButton"], 2) << "behind the dialogue neither a finger nor a key reaches it";
  EXPECT_EQ(World::get().system<UiSystem>()->tapBlocker(hud), "is behind the dialogue \"Canvas/Dialogue\"");
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f) << "the player's keys stop walking";
  Input::setAxis("Horizontal", Input::Source::Driver, 0.5f);
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.5f) << "a script still drives";
  // Put back to zero so the last check of the axis sees the keyboard's value alone.
  Input::setAxis("Horizontal", Input::Source::Driver, 0.0f);

  // A veil (an item without a graphic) is drawn right before the dialogue's own picture.
  const auto& list = World::get().system<UiSystem>()->drawList();
  // The list's size stands for "not found". The first item without a graphic is taken as the veil;
  // if there were none, veil + 1 could not equal the panel's index.
  size_t veil = list.size(), panel = list.size();
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].graphic && veil == list.size()) veil = i;
    if (list[i].graphic && list[i].graphic->gameObject() == dialogue) panel = i;
  }
  ASSERT_LT(panel, list.size());
  EXPECT_EQ(veil + 1, panel);
  EXPECT_NEAR(list[veil].alpha, modal->dimAlpha, 1e-6f);

  tap(World::get().findByPath("Canvas/Dialogue/No"));
  EXPECT_EQ(clicks["No"], 1) << "the dialogue's own buttons work";

  dialogue->setActive(false);
  frames(1);
  tap(hud);
  EXPECT_EQ(clicks["HudButton"], 3);
  EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
}

// A dialogue on a low canvas is still over a HUD canvas sorted above it: drawn after it, and
// that canvas's button neither taps nor hears its key. Overlays (the on-screen keyboard, ads)
// stay over the dialogue and take input.
TEST_F(DialogueTest, ADialogueIsOverEveryCanvasButTheOverlays) {
  // Pause lies at the centre of a canvas sorted higher, so by sorting alone it would be drawn over
  // the dialogue and be hit first.
  GameObject* top = World::get().createObject("TopCanvas");
  top->addComponent<Canvas>()->sortingOrder = 10;
  top->addComponent<RectTransform>();
  GameObject* pause = button("Pause", top, {0.5f, 0.5f}, {0, 0}, {200, 100});
  pause->addComponent<KeyBinding>()->keys = {"q"};
  GameObject* overlay = World::get().createObject("Overlay");
  overlay->addComponent<Canvas>()->sortingOrder = UiSystem::kOverlaySortingOrder;
  overlay->addComponent<RectTransform>();
  // Anchored to the top-left corner, clear of the dialogue's rect: this checks that an overlay is
  // exempt from the dialogue's hold over the rest of the screen.
  GameObject* ad = button("Ad", overlay, {0, 1}, {100, -100}, {160, 100});
  dialogue->setActive(true);
  frames(1);

  const auto& list = World::get().system<UiSystem>()->drawList();
  // Gives an object's place in the draw order, where a later item is drawn over an earlier one. A
  // missing object gives the list's size, which would pass as "drawn last", hence the assertion on
  // pause first.
  auto at = [&](GameObject* o) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].graphic && list[i].graphic->gameObject() == o) return i;
    return list.size();
  };
  ASSERT_LT(at(pause), list.size());
  EXPECT_GT(at(dialogue), at(pause)) << "the dialogue is drawn over the higher canvas";
  EXPECT_GT(at(World::get().findByPath("Canvas/Dialogue/Yes")), at(pause));
  EXPECT_LT(at(dialogue), at(ad)) << "and under the overlay";

  // Maybe is at the same spot, so this finger lands on the dialogue; the key has no position and
  // must be blocked separately.
  tap(pause);
  key("q");
  EXPECT_EQ(clicks["Pause"], 0);
  tap(ad);
  EXPECT_EQ(clicks["Ad"], 1);

  dialogue->setActive(false);
  frames(1);
  tap(pause);
  EXPECT_EQ(clicks["Pause"], 1);
}

TEST_F(DialogueTest, ANewDialogueReplacesTheOneThatIsUp) {
  GameObject* other = rect("Other", canvas, {0.5f, 0.5f}, {0, 0}, {600, 400});
  // Hidden before it gets its ModalPanel, so it does not count as shown until the test shows it.
  other->setActive(false);
  other->addComponent<Image>();
  other->addComponent<ModalPanel>();
  dialogue->setActive(true);
  frames(1);
  other->setActive(true);
  frames(1);
  // The first dialogue is really switched off, not merely covered, so closing the second does not
  // bring it back by itself.
  EXPECT_FALSE(dialogue->activeSelf());
  EXPECT_EQ(World::get().system<UiSystem>()->topModal(), other->getComponent<ModalPanel>());
}

TEST_F(DialogueTest, KeyboardAndGamepadMoveTheHighlightAndPressTheFocusedButton) {
  // Starting in the middle leaves a neighbour above, below and to the right, so each direction has
  // somewhere to go.
  modal->firstSelected = btn("Canvas/Dialogue/Maybe");
  modal->cancelButton = btn("Canvas/Dialogue/No");
  // Holds the keys that move the focus, the key that confirms, and the button that should have the
  // focus and be clicked. For instance s, w, d goes down to No, up to Maybe and right to Later.
  struct Case { std::vector<const char*> moves; const char* confirm; const char* pressed; };
  const Case cases[] = {
      {{}, "return", "Maybe"},                              // the panel's first control
      {{"up"}, "return", "Yes"},
      {{"down"}, "space", "No"},
      {{"right"}, "return", "Later"},
      {{"right", "left"}, "return", "Maybe"},
      {{"up", "up"}, "return", "Yes"},                      // no wrapping past the top
      {{"gamepad_down"}, "gamepad_a", "No"},
      {{"gamepad_right"}, "gamepad_a", "Later"},
      {{"s", "w", "d"}, "return", "Later"},
  };
  for (const Case& c : cases) {
    clicks.clear();
    dialogue->setActive(true);
    frames(1);
    // Each round opens the same dialogue again, so this also shows that the focus returns to
    // firstSelected and does not stay where the last case left it.
    EXPECT_EQ(focusName(), "Maybe");
    EXPECT_TRUE(btn("Canvas/Dialogue/Maybe")->highlighted());
    for (const char* m : c.moves) key(m);
    EXPECT_EQ(focusName(), c.pressed) << c.confirm;
    EXPECT_TRUE(btn((std::string("Canvas/Dialogue/") + c.pressed).c_str())->highlighted());
    // Down presses, release clicks: a finger's rhythm.
    inputFrame([&] { Input::keyDown(c.confirm); });
    EXPECT_TRUE(btn((std::string("Canvas/Dialogue/") + c.pressed).c_str())->pressed());
    EXPECT_EQ(clicks[c.pressed], 0);
    inputFrame([&] { Input::keyUp(c.confirm); });
    EXPECT_EQ(clicks[c.pressed], 1) << c.pressed;
    // The pressed button's entry is the only one, so no other button was clicked along the way.
    EXPECT_EQ(clicks.size(), 1u);
    dialogue->setActive(false);
    frames(1);
  }
}

TEST_F(DialogueTest, TheStickMovesTheFocusOncePerPush) {
  dialogue->setActive(true);
  modal->firstSelected = btn("Canvas/Dialogue/Yes");
  frames(1);
  ASSERT_EQ(focusName(), "Yes");
  for (int i = 0; i < 5; ++i) {   // held down for several frames: one step
    // Set again in every frame, as a held stick would be. If each frame counted as a push, the
    // focus would run from Yes past Maybe to No.
    Input::setAxis("Vertical", Input::Source::Gamepad, -0.9f);
    frames(1);
  }
  EXPECT_EQ(focusName(), "Maybe");
  // The stick must be seen at rest for a frame before the next push counts.
  Input::setAxis("Vertical", Input::Source::Gamepad, 0.0f);
  frames(1);
  Input::setAxis("Vertical", Input::Source::Gamepad, -0.9f);
  frames(1);
  EXPECT_EQ(focusName(), "No");
  // The axis value would outlive this test, so it is let go here.
  Input::setAxis("Vertical", Input::Source::Gamepad, 0.0f);
}

// A control ahead within 45 degrees is taken before a nearer one off to the side: left from a
// control goes to the one beside it, not to one below it and a little to the left.
TEST_F(DialogueTest, TheFocusGoesToWhatLiesInTheDirectionBeforeWhatLiesAside) {
  GameObject* screen = rect("Screen", canvas, {0, 0}, {640, 360}, {1280, 720});
  screen->addComponent<FocusScope>();
  button("Start", screen, {0, 0}, {900, 500}, {200, 90});
  button("Beside", screen, {0, 0}, {200, 390}, {300, 90});    // 700 left, 110 down
  // From Start, Beside is about 709 away but only 9 degrees off straight left, while Below is
  // about 409 away and 68 degrees off. Choosing by distance alone would wrongly give Below.
  button("Below", screen, {0, 0}, {750, 120}, {200, 90});     // 150 left, 380 down
  frames(1);
  ASSERT_EQ(focusName(), "Start");
  key("left");
  EXPECT_EQ(focusName(), "Beside");
  key("right");
  key("down");
  // Seen from Start, Below is about 22 degrees off straight down and Beside about 81, so direction
  // and distance agree here.
  EXPECT_EQ(focusName(), "Below") << "straight down it is the nearest";
}

TEST_F(DialogueTest, TheBackKeyPressesTheCancelButtonOrClosesThePanel) {
  // cancels is the number of clicks expected on No, and stillUp whether the panel stays active
  // afterwards.
  struct Case { const char* key; bool withCancel; bool closeOnBack; int cancels; bool stillUp; };
  const Case cases[] = {
      {"escape", true, false, 1, true},        // the cancel button decides (here it leaves the panel up)
      {"gamepad_back", true, false, 1, true},
      {"gamepad_b", true, false, 1, true},
      {"escape", false, true, 0, false},       // no cancel button: the panel closes itself
      {"escape", false, false, 0, true},       // neither: the back key leaves it alone
  };
  for (const Case& c : cases) {
    clicks.clear();
    // Both settings are written in every round, so nothing carries over from the case before.
    modal->cancelButton = c.withCancel ? btn("Canvas/Dialogue/No") : nullptr;
    modal->closeOnBack = c.closeOnBack;
    dialogue->setActive(true);
    frames(1);
    key(c.key);
    // The listener on No only counts and never hides the panel, which is why the panel stays up in
    // the cases with a cancel button.
    EXPECT_EQ(clicks["No"], c.cancels) << c.key;
    EXPECT_EQ(dialogue->activeSelf(), c.stillUp) << c.key;
    dialogue->setActive(false);
    frames(1);
  }
}

TEST_F(DialogueTest, AScreenScopeNavigatesItsControlsAndItsBackKeyPressesItsBackButton) {
  auto* scope = canvas->addComponent<FocusScope>();
  scope->backButton = btn("Canvas/HudButton");
  frames(1);
  EXPECT_EQ(focusName(), "HudButton") << "the dialogue is hidden, so only the HUD button is there";
  key("escape");
  EXPECT_EQ(clicks["HudButton"], 1);
  key("gamepad_b");
  EXPECT_EQ(clicks["HudButton"], 2) << "B is back where the focus is shown";

  // In play the arrows walk: a scope without navigation shows no focus and leaves B alone.
  scope->navigate = false;
  // The scope's change is picked up by this frame; the focus is then gone, and the count must stay
  // at 2 for B but still rise for escape.
  frames(1);
  EXPECT_EQ(focusName(), "");
  key("gamepad_b");
  EXPECT_EQ(clicks["HudButton"], 2);
  key("escape");
  EXPECT_EQ(clicks["HudButton"], 3);

  // A dialogue takes the back key from the screen.
  dialogue->setActive(true);
  modal->cancelButton = btn("Canvas/Dialogue/No");
  frames(1);
  key("escape");
  EXPECT_EQ(clicks["No"], 1);
  // Only one of the two may answer: the dialogue's cancel button got the key and the screen's back
  // button did not.
  EXPECT_EQ(clicks["HudButton"], 3);
}

TEST_F(DialogueTest, ADropDownOpensWalksAndPicksFromTheKeys) {
  GameObject* d = rect("Modes", dialogue, {0.5f, 0.5f}, {0, 250}, {300, 80});
  auto* dd = d->addComponent<Dropdown>();
  dd->options = {"Practice", "Easy", "Normal", "Hard"};
  // Set directly and before the listener is added, so the starting choice does not appear among
  // the changes.
  dd->value_ = 2;
  std::vector<int> changes;
  // Holds the local list by reference, so the listener may fire only while this test body runs.
  dd->onValueChanged.addListener([&](int v) { changes.push_back(v); });
  modal->firstSelected = dd;
  dialogue->setActive(true);
  frames(1);
  ASSERT_EQ(focusName(), "Modes");
  key("return");
  EXPECT_TRUE(dd->expanded);
  // The highlight starts at the current value, 2, and moves to 3. Walking alone changes nothing;
  // the value follows on confirming.
  key("down");
  EXPECT_EQ(dd->highlightedOption, 3);
  EXPECT_EQ(focusName(), "Modes") << "while open the arrows walk the options, not the panel";
  key("down");
  EXPECT_EQ(dd->highlightedOption, 3) << "the last option is the end";
  key("return");
  EXPECT_FALSE(dd->expanded);
  EXPECT_EQ(dd->value(), 3);
  // Exactly one change was reported, with the confirmed option, although the down key was pressed
  // twice.
  EXPECT_EQ(changes, std::vector<int>{3});
  // Opens the list again so that the back key has something to close before it can reach the
  // dialogue.
  key("return");
  key("escape");
  EXPECT_FALSE(dd->expanded) << "back closes an open drop-down first";
  EXPECT_TRUE(dialogue->activeSelf());
}

TEST_F(DialogueTest, ADialogueTooBigForTheScreenIsDrawnSmallerAndKeptOnIt) {
  struct Case { int w, h; const char* insets; };
  // A narrower screen, one with both sides taken, and a wide one with the bottom taken. The 1200
  // by 800 dialogue is too tall for the 720 reference height in any of them.
  const Case cases[] = {{960, 720, ""}, {1280, 720, "120,0,120,0"}, {1600, 720, "0,0,0,60"}};
  for (const Case& c : cases) {
    App::setScreenSize(c.w, c.h);
    Settings::set("ui.safeArea", c.insets);
    dialogue->getComponent<RectTransform>()->sizeDelta = {1200, 800};
    dialogue->setActive(true);
    frames(1);
    const Vec4 safe = UiSystem::safeRect();
    const Vec4 r = dialogue->getComponent<RectTransform>()->screenRect();
    // Half a pixel of slack allows for rounding in the scaling.
    EXPECT_GE(r.x, safe.x - 0.5f) << c.w;
    EXPECT_GE(r.y, safe.y - 0.5f) << c.w;
    EXPECT_LE(r.x + r.z, safe.x + safe.z + 0.5f) << c.w;
    EXPECT_LE(r.y + r.w, safe.y + safe.w + 0.5f) << c.w;
    // 1200 / 800 is 1.5, and the ratio holds only if both sides shrink by the same factor.
    EXPECT_NEAR(r.z / r.w, 1.5f, 0.01f) << "squeezed evenly";
    // Its buttons shrink with it and stay inside it.
    const Vec4 yes = World::get().findByPath("Canvas/Dialogue/Yes")->getComponent<RectTransform>()->screenRect();
    EXPECT_GE(yes.x, r.x);
    EXPECT_LE(yes.y + yes.w, r.y + r.w);
    dialogue->setActive(false);
    frames(1);
  }
  // The safe area insets move the whole canvas in from the screen's edges.
  App::setScreenSize(2400, 1080);
  Settings::set("ui.safeArea", "96,0,96,40");
  frames(1);
  const Vec4 hud = World::get().findByPath("Canvas/HudButton")->getComponent<RectTransform>()->screenRect();
  EXPECT_GE(hud.x, 96.0f);
  EXPECT_GE(hud.y, 40.0f);
  // 96 is taken from each side and 40 from the bottom, leaving 2208 by 1040 that starts at (96,
  // 40).
  EXPECT_EQ(UiSystem::safeRect(), Vec4(96, 40, 2400 - 192, 1080 - 40));
}

TEST_F(DialogueTest, AnOpaqueFullScreenPictureHidesWhatIsBeneathIt) {
  UiSystem* ui = World::get().system<UiSystem>();
  EXPECT_FALSE(ui->coversScreen());
  // Created last under the canvas, so it is drawn over the other elements, and stretched below to
  // fill it.
  GameObject* screen = World::get().createObject("Loading", &canvas->transform());
  auto* rt = screen->addComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  auto* img = screen->addComponent<Image>();
  struct Case { float alpha; bool sprite; bool covers; };
  // Only the opaque picture without a sprite covers the screen; slight transparency or a sprite
  // each rules it out, even though the rect stays full size.
  for (const Case& c : {Case{1.0f, false, true}, Case{0.9f, false, false}, Case{1.0f, true, false}}) {
    img->color = Color(0.1f, 0.1f, 0.1f, c.alpha);
    img->sprite = c.sprite ? Assets::find<Sprite>("roundrect") : nullptr;
    frames(1);
    EXPECT_EQ(ui->coversScreen(), c.covers) << c.alpha << " " << c.sprite;
    // The index is used only when something covers the screen, as otherwise there is no cover for
    // it to point at.
    if (c.covers) {
      EXPECT_EQ(ui->drawList()[size_t(ui->coverIndex())].graphic, img) << "drawing starts at the cover";
    }
  }
  // Hiding the picture must end the cover, or what lies beneath would stay undrawn.
  screen->setActive(false);
  frames(1);
  EXPECT_FALSE(ui->coversScreen());
}

}  // namespace
