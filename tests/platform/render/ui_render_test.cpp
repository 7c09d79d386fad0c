/*
 * Draws UI elements through the renderer and judges them by pixels read back or by the renderer's
 * counters. Each test places elements under one canvas whose units are screen pixels, renders a
 * frame, and samples points chosen from the element's rect. A change to an element shows only
 * after another frame, so frame() stands between every change and its check.
 */
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "render_fixture.h"

using namespace bz;

namespace {
class UiRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    canvas_ = World::get().createObject("Canvas");
    auto* c = canvas_->addComponent<Canvas>();
    // Without scaling, the numbers given to element() are also the pixels to sample.
    c->scaleMode = ScaleMode::ConstantPixelSize;
    canvas_->addComponent<RectTransform>();
  }
  // A rect in screen pixels (origin bottom-left) under the canvas.
  GameObject* element(const char* name, Vec4 r, GameObject* parent = nullptr) {
    GameObject* o = World::get().createObject(name, &(parent ? parent : canvas_)->transform());
    auto* rt = o->addComponent<RectTransform>();
    // With both anchors and the pivot in the parent's bottom-left corner, the position is the
    // rect's own corner and sizeDelta is its full size.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.z, r.w};
    return o;
  }
  // Pixel with y measured from the bottom, as UI rects are.
  std::array<int, 3> at(int x, int yFromBottom) { return pixel(x, kH - 1 - yFromBottom); }
  GameObject* canvas_ = nullptr;
};
}  // namespace

TEST_F(UiRenderTest, FilledImageShowsOnlyItsShare) {
  gl();
  auto* img = element("Gauge", {40, 40, 200, 60})->addComponent<Image>();
  img->color = Color(1, 0, 0);
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Horizontal;
  img->setFillAmount(0.5f);
  frame();
  // The gauge spans x from 40 to 240, so half of it ends at 140: 60 is in the filled part and 220
  // in the empty one.
  EXPECT_GT(at(60, 70)[0], 200);
  EXPECT_LT(at(220, 70)[0], 40);
  img->setFillAmount(3.0f);   // clamps to full
  frame();
  EXPECT_GT(at(220, 70)[0], 200);
}

TEST_F(UiRenderTest, PressedAndDisabledButtonsAreTinted) {
  gl();
  GameObject* o = element("Button", {40, 40, 100, 60});
  auto* img = o->addComponent<Image>();
  img->color = Color::white();
  auto* b = o->addComponent<Button>();
  frame();
  int normal = at(90, 70)[0];
  b->pressed_ = true;
  frame();
  int pressed = at(90, 70)[0];
  // Released before the button is disabled, so the last sample shows the disabled tint alone.
  b->pressed_ = false;
  b->interactable = false;
  frame();
  int disabled = at(90, 70)[0];
  EXPECT_GT(normal, pressed + 20);
  EXPECT_LT(disabled, normal);
}

// A see-through touch area over the screen is not drawn at all (it would cost every pixel it
// covers), while the faint panel beside it still is.
TEST_F(UiRenderTest, InvisibleImagesAreNotDrawn) {
  gl();
  element("LookField", {0, 0, kW, kH})->addComponent<Image>()->color = Color(1, 1, 1, 0);
  frame();
  // Pixels could not settle this, since an image with zero alpha leaves the same picture drawn or
  // not; the count of quads can.
  EXPECT_EQ(renderer_->stats().uiQuads, 0);
  auto* faint = element("Faint", {10, 10, 50, 50})->addComponent<Image>();
  faint->color = Color(1, 1, 1, 0.1f);
  frame();
  EXPECT_EQ(renderer_->stats().uiQuads, 1);
  // A tenth of white is about 25 of 255, enough to pass this limit.
  EXPECT_GT(at(30, 30)[0], 10);
}

TEST_F(UiRenderTest, TextIsDrawnAndHiddenParentsHideChildren) {
  gl();
  GameObject* panel = element("Panel", {0, 0, kW, kH});
  auto* t = element("Hint", {20, 60, 280, 60}, panel)->addComponent<Text>();
  t->text = "You Need Old Key...";
  t->fontSize = 28;
  t->color = Color::white();
  frame();
  // Counts samples brighter than half: 280 columns by 30 rows, or 8400 in all, of which the
  // letters need to light just over 100.
  int bright = 0;
  for (int x = 20; x < 300; ++x)
    for (int y = 60; y < 120; y += 2) bright += at(x, y)[0] > 128;
  EXPECT_GT(bright, 100) << "anti-aliased glyphs cover part of the rect";
  // Only the parent is switched off; the text keeps its own active state and must vanish through
  // the panel.
  panel->setActive(false);
  frame();
  bright = 0;
  for (int x = 20; x < 300; ++x)
    for (int y = 60; y < 120; y += 2) bright += at(x, y)[0] > 128;
  EXPECT_EQ(bright, 0);
}

TEST_F(UiRenderTest, ResizingKeepsThePictureTheScreenSize) {
  gl();
  renderer_->resize(200, 150);
  frame();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  // The size comes from the read-back itself, so this checks the picture actually rendered and not
  // merely the size asked for.
  ASSERT_TRUE(renderer_->readPixels(px, w, h));
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 150);
  EXPECT_EQ(px.size(), size_t(200 * 150 * 4));
}
