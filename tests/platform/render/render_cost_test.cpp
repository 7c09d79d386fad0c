// The renderer's cost savers (a smaller 3D pass, a few lights per object) keep the picture:
// same size, same layout, the strong lights kept.
#include <cmath>

#include "platform/app/app.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/picture_check.h"
#include "render_fixture.h"

using namespace bz;

namespace {

void addCamera() {
  GameObject* o = World::get().createObject("Cam");
  o->addComponent<Camera>();
}
GameObject* addBox(Vec3 pos, Color c) {
  GameObject* o = World::get().createObject("Box");
  o->transform().setPosition(pos);
  o->addComponent<MeshRenderer>()->color = c;
  return o;
}
Light* addLamp(Vec3 pos, float intensity) {
  GameObject* o = World::get().createObject("Lamp");
  o->transform().setPosition(pos);
  auto* l = o->addComponent<Light>();
  l->color = Color::white();
  l->intensity = intensity;
  l->range = 6;
  return l;
}
int luma(const std::array<int, 3>& p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000; }

}  // namespace

class ResolutionScaleTest : public RenderTest {
 protected:
  void TearDown() override {
    Settings::clear();
    RenderTest::TearDown();
  }
};

// The setting picks the scale at start; out-of-range values are held to what still reads.
TEST_F(ResolutionScaleTest, SettingChoosesTheSceneSizeWithinLimits) {
  std::string err;
  ASSERT_TRUE(window_.open(kW, kH, "render test", &err)) << err;
  struct Case { const char* value; float scale; };
  for (Case c : {Case{"1", 1.0f}, Case{"0.75", 0.75f}, Case{"0.1", 0.25f}, Case{"3", 1.0f}, Case{"junk", Renderer::kDefaultResolutionScale}}) {
    SCOPED_TRACE(c.value);
    Settings::set("render.resolutionScale", c.value);
    Renderer r;
    ASSERT_TRUE(r.init(kW, kH));
    EXPECT_FLOAT_EQ(r.resolutionScale(), c.scale);
    EXPECT_EQ(r.sceneWidth(), int(std::lround(kW * c.scale)));
    EXPECT_EQ(r.sceneHeight(), int(std::lround(kH * c.scale)));
    EXPECT_EQ(r.width(), kW);
    r.shutdown();
  }
}

// A half-size 3D pass is scaled up to the full frame: screenshots keep the window's size and
// the picture stays where it was, UI included at full size.
TEST_F(ResolutionScaleTest, ScaledScenePassGivesTheSamePictureAtFullSize) {
  gl();
  loadScene(fixture("render_demo.json"));
  RenderSettings::get().grain = 0;
  auto grab = [&](float scale) {
    renderer_->setResolutionScale(scale);
    frame();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(px, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    return px;
  };
  std::vector<uint8_t> full = grab(1.0f);
  std::vector<uint8_t> half = grab(0.5f);
  EXPECT_EQ(renderer_->sceneWidth(), kW / 2);
  ASSERT_EQ(full.size(), half.size());
  std::string why;
  EXPECT_TRUE(pictureHasContent(half.data(), kW, kH, &why)) << why;
  double diff = 0;
  for (size_t i = 0; i < full.size(); ++i) diff += std::abs(int(full[i]) - int(half[i]));
  EXPECT_LT(diff / double(full.size()), 6.0) << "a softer copy of the same picture";
  EXPECT_GT(diff, 0.0) << "the scale took effect";
}

// The player's brightness is a gamma over the 3D picture: above 1 the darks come up, and 1
// leaves the picture exactly as it was.
TEST_F(ResolutionScaleTest, BrightnessLiftsTheDarksAndOneLeavesThePictureAlone) {
  gl();
  loadScene(fixture("render_demo.json"));
  RenderSettings::get().grain = 0;
  auto grab = [&](float gamma) {
    renderer_->setBrightness(gamma);
    frame();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(px, w, h));
    return px;
  };
  auto mean = [](const std::vector<uint8_t>& px) {
    double sum = 0;
    for (size_t i = 0; i < px.size(); i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    return sum / double(px.size() / 4 * 3);
  };
  grab(1.0f);   // the first frame after the load settles the shadows
  const std::vector<uint8_t> plain = grab(1.0f);
  const std::vector<uint8_t> bright = grab(1.8f);
  const std::vector<uint8_t> dark = grab(0.6f);
  EXPECT_GT(mean(bright), mean(plain) + 5.0);
  EXPECT_LT(mean(dark), mean(plain) - 5.0);
  EXPECT_EQ(grab(1.0f), plain);
  EXPECT_FLOAT_EQ(brightnessCurve(0.25f, 2.0f), 0.5f);
  EXPECT_FLOAT_EQ(brightnessCurve(0.25f, 1.0f), 0.25f);
}

// More lamps reach the box than one object is shaded by: those nearest the box are kept, not
// those nearest the camera, and lamps out of range give nothing.
TEST_F(RenderTest, ObjectKeepsTheLightsThatShadeItMost) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().grain = 0;
  RenderSettings::get().vignette = 0;
  RenderSettings::get().ambientLight = Color(0.0f, 0.0f, 0.0f);
  addCamera();
  addBox({0, 0, 3}, Color::white());
  // Around the camera: the frame ranks these first, yet each gives the box little.
  for (int i = 0; i < Renderer::kMaxObjectLights; ++i)
    addLamp({-0.3f + 0.6f * float(i & 1), -0.2f + 0.4f * float(i >> 1), 0.2f}, 1.2f / float(Renderer::kMaxObjectLights));
  frame();
  const int cameraLamps = luma(pixel(kW / 2, kH / 2));
  addLamp({0, 0, 1.7f}, 0.3f);   // close to the box, ranked last for the frame
  frame();
  const int withNearLamp = luma(pixel(kW / 2, kH / 2));
  EXPECT_GT(withNearLamp, cameraLamps + 10) << "the lamp by the box shades it";
  addLamp({0, 0, -20.0f}, 50.0f);   // far beyond its range behind the camera
  frame();
  EXPECT_NEAR(luma(pixel(kW / 2, kH / 2)), withNearLamp, 2);
}

// Still boxes of one material are merged into static batches without changing the picture; a
// merged box that moves or is hidden leaves its batch and the picture follows it.
TEST_F(RenderTest, StillObjectsAreMergedByCellsOfTheSceneSetting) {
  gl();
  addCamera();
  Material* mat = Assets::find<Material>("plaster_stained");
  ASSERT_NE(mat, nullptr);
  // Three boxes 2 m apart along x: one cell holds all three, two of them, or each alone.
  struct Case {
    float cell;
    int batches;
  };
  for (const Case c : {Case{8.0f, 1}, Case{4.0f, 1}, Case{1.5f, 0}}) {
    ASSERT_TRUE(RenderSettings::apply(nlohmann::json{{"batchCell", c.cell}}));
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 3; ++i) {
      GameObject* o = addBox({0.5f + 2.0f * float(i), 0, 5}, Color::white());
      o->getComponent<MeshRenderer>()->material = mat;
      boxes.push_back(o);
    }
    for (int i = 0; i < Renderer::kStillFrames * 2; ++i) frame();
    EXPECT_EQ(renderer_->staticBatchCount(), c.batches) << c.cell;
    if (c.cell == 4.0f) {
      EXPECT_EQ(boxes[0]->getComponent<MeshRenderer>()->batchState.group, boxes[1]->getComponent<MeshRenderer>()->batchState.group);
      EXPECT_EQ(boxes[2]->getComponent<MeshRenderer>()->batchState.group, -1) << "alone in its cell";
    }
    for (GameObject* o : boxes) World::get().destroy(o);
    frame();
  }
  EXPECT_FALSE(RenderSettings::apply(nlohmann::json{{"batchCell", 0}}));
  EXPECT_EQ(RenderSettings::get().batchCell, 1.0f);
}

TEST_F(RenderTest, StillObjectsAreMergedAndLeaveTheBatchWhenTheyChange) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().grain = 0;
  RenderSettings::get().ambientLight = Color(0.5f, 0.5f, 0.5f);
  addCamera();
  Material* mat = Assets::find<Material>("plaster_stained");
  ASSERT_NE(mat, nullptr);
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 3; ++i) {
    GameObject* o = addBox({-1.5f + 1.5f * float(i), 0, 5}, Color::white());
    o->getComponent<MeshRenderer>()->material = mat;
    boxes.push_back(o);
  }
  auto grab = [&] {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(px, w, h));
    return px;
  };
  auto meanDiff = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::abs(int(a[i]) - int(b[i]));
    return d / double(a.size());
  };
  frame();
  EXPECT_EQ(renderer_->staticBatchCount(), 0) << "nothing is merged before it has been still a while";
  const std::vector<uint8_t> alone = grab();
  for (int i = 0; i < Renderer::kStillFrames * 2; ++i) frame();
  EXPECT_EQ(renderer_->staticBatchCount(), 1);
  EXPECT_LT(meanDiff(alone, grab()), 0.5) << "merged boxes look as they did alone";

  auto centreLuma = [&] { return luma(pixel(kW / 2, kH / 2)); };
  const int withMiddle = centreLuma();
  boxes[1]->transform().setPosition({0, 3, 5});   // out of view
  frame();
  EXPECT_LT(centreLuma() + 20, withMiddle) << "the moved box is no longer drawn where it was";
  boxes[1]->transform().setPosition({0, 0, 5});
  for (int i = 0; i < Renderer::kStillFrames * 3; ++i) frame();
  EXPECT_EQ(renderer_->staticBatchCount(), 1);
  EXPECT_NEAR(centreLuma(), withMiddle, 2);
  boxes[1]->setActive(false);
  frame();
  EXPECT_LT(centreLuma() + 20, withMiddle) << "a hidden box leaves its batch";

  // Changing what is drawn or how it casts shadows takes a renderer out of its batch too.
  boxes[1]->setActive(true);
  for (int i = 0; i < Renderer::kStillFrames * 3; ++i) frame();
  auto* left = boxes[1]->getComponent<MeshRenderer>();   // the middle and right boxes share a cell
  auto* right = boxes[2]->getComponent<MeshRenderer>();
  ASSERT_GE(left->batchState.group, 0);
  ASSERT_GE(right->batchState.group, 0);
  left->castShadows = false;
  right->mesh = "sphere";
  frame();
  EXPECT_EQ(left->batchState.group, -1);
  EXPECT_EQ(right->batchState.group, -1);
}

// A renderer's own colour tints its material and its own glow adds to the material's, also when
// merged into a static batch; pieces of one material with different tints keep their tints.
TEST_F(RenderTest, RendererColourTintsItsMaterialAndGlowAdds) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().grain = 0;
  RenderSettings::get().vignette = 0;
  RenderSettings::get().ambientLight = Color(0.6f, 0.6f, 0.6f);
  addCamera();
  Material* mat = Assets::find<Material>("skin_pale");
  ASSERT_NE(mat, nullptr);
  struct Case { float x; Color tint, glow; };
  const Case cases[] = {{-1.6f, Color::white(), Color::black()}, {0.0f, Color(0.2f, 0.3f, 1.0f), Color::black()},
                        {1.6f, Color::white(), Color(0.8f, 0.0f, 0.0f)}};
  for (const Case& c : cases) {
    GameObject* o = addBox({c.x, 0, 5}, Color::white());
    auto* mr = o->getComponent<MeshRenderer>();
    mr->material = mat;
    mr->color = c.tint;
    mr->emission = c.glow;
  }
  auto at = [&](float x) { return pixel(int(float(kW) * (0.5f + x * 0.104f)), kH / 2); };
  for (int pass = 0; pass < 2; ++pass) {   // drawn alone, then merged
    SCOPED_TRACE(pass ? "merged" : "alone");
    for (int i = 0; i < (pass ? Renderer::kStillFrames * 2 : 1); ++i) frame();
    const auto plain = at(-1.6f), tinted = at(0.0f), glowing = at(1.6f);
    EXPECT_GT(plain[0], tinted[0] + 40) << "the tint takes the red out";
    EXPECT_GT(tinted[2], tinted[0] + 40);
    EXPECT_GT(glowing[0], plain[0] + 10) << "the glow adds";
    EXPECT_NEAR(glowing[2], plain[2], 4);
  }
  EXPECT_EQ(renderer_->staticBatchCount(), 0) << "different tints never share a batch";
}
