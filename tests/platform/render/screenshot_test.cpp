#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <stb_image.h>

#include "platform/anim/particle_system.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/picture_check.h"
#include "platform/ui/ui.h"
#include "render_fixture.h"

using namespace bz;

namespace {

GameObject* addCamera(Vec3 pos, Vec3 euler, float depth = 0) {
  GameObject* o = World::get().createObject("Cam");
  o->transform().setPosition(pos);
  o->transform().setEulerAngles(euler);
  o->addComponent<Camera>()->depth = depth;
  return o;
}
GameObject* addBox(const char* name, Vec3 pos, Color c) {
  GameObject* o = World::get().createObject(name);
  o->transform().setPosition(pos);
  auto* mr = o->addComponent<MeshRenderer>();
  mr->color = c;
  return o;
}
Light* addLight(Vec3 pos, float intensity) {
  GameObject* o = World::get().createObject("Lamp");
  o->transform().setPosition(pos);
  auto* l = o->addComponent<Light>();
  l->type = LightType::Point;
  l->color = Color::white();
  l->intensity = intensity;
  l->range = 10;
  return l;
}
int luma(const std::array<int, 3>& p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000; }

}  // namespace

// The screenshot path end to end: a demo scene drawn offscreen, written as PNG, read back, and
// found to be neither blank nor uniform.
TEST_F(RenderTest, DemoSceneScreenshotHasContent) {
  gl(1280, 720);
  loadScene(fixture("render_demo.json"));
  // Gauges as game code drives them: a radial stun timer and a horizontal health bar.
  auto* stun = World::get().findByPath("HUD/Stun")->getComponent<Image>();
  stun->type = ImageType::Filled;
  stun->fillMethod = FillMethod::Radial360;
  stun->setFillAmount(0.65f);
  auto* health = World::get().findByPath("HUD/Health")->getComponent<Image>();
  health->type = ImageType::Filled;
  health->fillMethod = FillMethod::Horizontal;
  health->setFillAmount(0.7f);
  frame();
  frame();
  std::string png = ::testing::TempDir() + "render_demo.png";
  ASSERT_TRUE(renderer::saveScreenshot(png));
  std::string why;
  EXPECT_TRUE(pngHasContent(png, &why)) << why;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  stbi_image_free(px);
  if (const char* keep = std::getenv("BELZORA_KEEP_SCREENSHOT")) std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
  std::remove(png.c_str());
}

TEST_F(RenderTest, ScreenshotFailsBeforeAnyFrameAndWithoutRenderer) {
  std::string png = ::testing::TempDir() + "never.png";
  EXPECT_FALSE(renderer::saveScreenshot(png));   // no renderer at all (headless)
  gl();
  EXPECT_FALSE(renderer::saveScreenshot(png));   // nothing drawn yet
  EXPECT_FALSE(std::filesystem::exists(png));
}

// World +X is screen right and +Y screen up, with the camera looking along +Z; faces of a box
// seen from outside are drawn (winding survives the mirrored view).
TEST_F(RenderTest, ObjectsLandWhereTheCameraConventionSays) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().vignette = 0;
  RenderSettings::get().grain = 0;
  RenderSettings::get().ambientLight = Color(0.5f, 0.5f, 0.5f);
  addCamera({0, 0, 0}, {0, 0, 0});
  addBox("Right", {1.5f, 0, 5}, Color(1, 0, 0));
  addBox("Up", {0, 1.2f, 5}, Color(0, 1, 0));
  frame();
  auto right = pixel(kW / 2 + int(kW * 0.12f), kH / 2);
  auto left = pixel(kW / 2 - int(kW * 0.12f), kH / 2);
  auto up = pixel(kW / 2, kH / 2 - int(kH * 0.2f));
  auto down = pixel(kW / 2, kH / 2 + int(kH * 0.2f));
  EXPECT_GT(right[0], 40) << "red box should be right of centre";
  EXPECT_LT(left[0], 20);
  EXPECT_GT(up[1], 40) << "green box should be above centre";
  EXPECT_LT(down[1], 20);
}

// Lights light: the same box is brighter with a lamp than without, and a disabled lamp or one
// at zero intensity (how game code flickers them) gives the unlit picture back.
TEST_F(RenderTest, LightsAddLightAndFlickerOff) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().grain = 0;
  RenderSettings::get().ambientLight = Color(0.02f, 0.02f, 0.02f);
  addCamera({0, 0, 0}, {0, 0, 0});
  addBox("Box", {0, 0, 3}, Color::white());
  frame();
  int dark = luma(pixel(kW / 2, kH / 2));
  Light* lamp = addLight({0, 0.5f, 1.5f}, 1.5f);
  frame();
  int lit = luma(pixel(kW / 2, kH / 2));
  EXPECT_GT(lit, dark + 40);
  lamp->setEnabled(false);
  frame();
  EXPECT_NEAR(luma(pixel(kW / 2, kH / 2)), dark, 2);
  lamp->setEnabled(true);
  lamp->intensity = 0;
  frame();
  EXPECT_NEAR(luma(pixel(kW / 2, kH / 2)), dark, 2);
}

// The camera that is drawn is the enabled one on a shown object with the highest depth;
// hiding it hands the picture to the next.
TEST_F(RenderTest, ShowingAndHidingCamerasSwitchesThePicture) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().ambientLight = Color(0.6f, 0.6f, 0.6f);
  addBox("Red", {0, 0, 5}, Color(1, 0, 0));
  addBox("Blue", {0, 0, -5}, Color(0, 0, 1));
  addCamera({0, 0, 0}, {0, 0, 0}, 0);
  GameObject* back = addCamera({0, 0, 0}, {0, 180, 0}, 5);
  frame();
  auto p = pixel(kW / 2, kH / 2);
  EXPECT_GT(p[2], p[0]) << "the deeper camera looks at the blue box";
  back->setActive(false);
  frame();
  p = pixel(kW / 2, kH / 2);
  EXPECT_GT(p[0], p[2]) << "with it hidden the first camera shows the red box";
}

// The cost knobs (instanced batches, depth pre-pass) change how the frame is drawn, not what it
// shows.
TEST_F(RenderTest, BatchingAndDepthPrepassDrawTheSamePicture) {
  gl();
  loadScene(fixture("render_demo.json"));
  RenderSettings::get().grain = 0;   // grain moves every frame
  auto grab = [&](bool batch, bool prepass) {
    renderer_->setBatching(batch);
    renderer_->setDepthPrepass(prepass);
    frame();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(px, w, h));
    return px;
  };
  std::vector<uint8_t> plain = grab(false, false);
  std::string why;
  ASSERT_TRUE(pictureHasContent(plain.data(), kW, kH, &why)) << why;
  for (auto [batch, prepass] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
    std::vector<uint8_t> other = grab(batch, prepass);
    ASSERT_EQ(other.size(), plain.size());
    double diff = 0;
    for (size_t i = 0; i < plain.size(); ++i) diff += std::abs(int(plain[i]) - int(other[i]));
    EXPECT_LT(diff / double(plain.size()), 0.5) << "batching " << batch << " prepass " << prepass;
  }
}

// Live particles are drawn where they are, as soft dots in their colour.
TEST_F(RenderTest, ParticlesAreDrawn) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().grain = 0;
  addCamera({0, 0, 0}, {0, 0, 0});
  frame();
  auto before = pixel(kW / 2, kH / 2);
  GameObject* o = World::get().createObject("Blood");
  o->transform().setPosition({0, 0, 3});
  auto* ps = o->addComponent<ParticleSystem>();
  ps->burstCount = 20;
  ps->emissionRate = 0;
  ps->startSpeed = 0;
  ps->speedVariation = 0;
  ps->gravity = 0;
  ps->startSize = 0.6f;
  ps->startLifetime = 10;
  ps->startColor = Color(0.9f, 0.05f, 0.05f, 1);
  ps->endColor = Color(0.9f, 0.05f, 0.05f, 1);
  ps->play();
  frame();
  ASSERT_GT(ps->particleCount(), 0);
  EXPECT_GT(renderer_->stats().particles, 0);
  auto after = pixel(kW / 2, kH / 2);
  EXPECT_GT(after[0], before[0] + 60);
  EXPECT_LT(after[2], after[0] / 2);
}

// Phones run from 4:3 tablets to 21:9 phones; every shape gets a full, undistorted picture.
TEST_F(RenderTest, DemoSceneDrawsAtEveryAspect) {
  gl(320, 240);
  loadScene(fixture("render_demo.json"));
  for (auto [w, h] : {std::pair{320, 240}, std::pair{420, 180}, std::pair{320, 180}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    App::setScreenSize(w, h);
    renderer_->resize(w, h);
    frame();
    std::vector<uint8_t> px;
    int rw = 0, rh = 0;
    ASSERT_TRUE(renderer_->readPixels(px, rw, rh));
    EXPECT_EQ(rw, w);
    std::string why;
    EXPECT_TRUE(pictureHasContent(px.data(), rw, rh, &why)) << why;
    // The door at the far end stays in the middle whatever the width.
    Vec3 door = Camera::current()->worldToScreenPoint({0, 1.1f, 8.1f});
    EXPECT_GT(door.x, w * 0.25f);
    EXPECT_LT(door.x, w * 0.75f);
  }
}

// A spot light with shadows darkens the floor under a box; the map is reused while nothing
// moves and redrawn when the box moves, so the shadow follows it.
TEST_F(RenderTest, ShadowsFollowTheCasterAndAreReusedWhileStill) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().grain = 0;
  RenderSettings::get().vignette = 0;
  RenderSettings::get().ambientLight = Color(0.0f, 0.0f, 0.0f);
  GameObject* cam = addCamera({0, 4, -4}, {45, 0, 0});
  GameObject* floor = addBox("Floor", {0, -0.05f, 0}, Color::white());
  floor->transform().setLocalScale({12, 0.1f, 12});
  GameObject* box = addBox("Box", {0, 1.2f, 0}, Color::white());
  box->transform().setLocalScale({0.8f, 0.8f, 0.8f});
  GameObject* lampObj = World::get().createObject("Spot");
  lampObj->transform().setPosition({0, 5, 0});
  lampObj->transform().setEulerAngles({90, 0, 0});
  auto* lamp = lampObj->addComponent<Light>();
  lamp->type = LightType::Spot;
  lamp->spotAngle = 100;
  lamp->range = 12;
  lamp->intensity = 3;
  lamp->shadows = true;
  auto floorPixel = [&](Vec3 p) {
    Vec3 sp = cam->getComponent<Camera>()->worldToScreenPoint(p);
    return luma(pixel(int(sp.x), kH - 1 - int(sp.y)));
  };
  frame();
  const int64_t first = renderer_->stats().shadowRenders;
  int under = floorPixel({0, 0, 0.3f});
  int aside = floorPixel({1.8f, 0, 0.3f});
  EXPECT_LT(under + 30, aside) << "the box shades the floor below it";
  frame();
  EXPECT_EQ(renderer_->stats().shadowRenders, first) << "nothing moved: the map is reused";
  box->transform().setPosition({1.8f, 1.2f, 0});
  frame();
  EXPECT_EQ(renderer_->stats().shadowRenders, first + 1);
  EXPECT_LT(floorPixel({1.8f, 0, 0.3f}) + 30, floorPixel({0, 0, 0.3f})) << "the shadow moved with the box";
}

// Once the house stands still its shadows are drawn once; a caster walking through them is drawn
// over that layer each frame it moves, and both its shadow and the still ones show.
TEST_F(RenderTest, MovingCastersAreDrawnOverTheStillShadows) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().grain = 0;
  RenderSettings::get().vignette = 0;
  RenderSettings::get().ambientLight = Color(0.0f, 0.0f, 0.0f);
  GameObject* cam = addCamera({0, 4, -4}, {45, 0, 0});
  GameObject* floor = addBox("Floor", {0, -0.05f, 0}, Color::white());
  floor->transform().setLocalScale({12, 0.1f, 12});
  GameObject* pillar = addBox("Pillar", {-1.5f, 1.2f, 0}, Color::white());
  pillar->transform().setLocalScale({0.8f, 0.8f, 0.8f});
  GameObject* walker = addBox("Walker", {1.5f, 1.2f, 0}, Color::white());
  walker->transform().setLocalScale({0.8f, 0.8f, 0.8f});
  GameObject* lampObj = World::get().createObject("Spot");
  lampObj->transform().setPosition({0, 5, 0});
  lampObj->transform().setEulerAngles({90, 0, 0});
  auto* lamp = lampObj->addComponent<Light>();
  lamp->type = LightType::Spot;
  lamp->spotAngle = 100;
  lamp->range = 12;
  lamp->intensity = 3;
  lamp->shadows = true;
  auto floorPixel = [&](Vec3 p) {
    Vec3 sp = cam->getComponent<Camera>()->worldToScreenPoint(p);
    return luma(pixel(int(sp.x), kH - 1 - int(sp.y)));
  };
  for (int i = 0; i < Renderer::kStillFrames + 2; ++i) frame();
  const int lit = floorPixel({0, 0, -1.5f});
  const int64_t still = renderer_->stats().stillShadowRenders, all = renderer_->stats().shadowRenders;
  for (int i = 1; i <= 5; ++i) {
    walker->transform().setPosition({1.5f, 1.2f, 0.1f * float(i)});
    frame();
  }
  EXPECT_EQ(renderer_->stats().stillShadowRenders, still + 1) << "the walker leaves the still layer once, then it is kept";
  EXPECT_EQ(renderer_->stats().shadowRenders, all + 5) << "the walker is drawn over it as it moves";
  EXPECT_LT(floorPixel({-1.8f, 0, 0.3f}) + 30, lit) << "the pillar's shadow stays";
  EXPECT_LT(floorPixel({1.8f, 0, 0.8f}) + 30, lit) << "the walker's shadow follows it";
  frame();
  EXPECT_EQ(renderer_->stats().shadowRenders, all + 5) << "standing still costs nothing";
}
