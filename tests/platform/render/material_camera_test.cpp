/*
 * Checks materials, render settings and cameras through the live world, without drawing a frame.
 * The material tests write JSON files into a temporary asset folder, look them up by name and
 * follow the result into renderers; the camera tests build cameras in code and ask which one is
 * current and what it sees. Assets, the log, settings and the screen size are shared state, so a
 * test sets or clears what it depends on before checking it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "../core/world_fixture.h"
#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/assets.h"
#include "platform/physics/character_controller.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/render_settings.h"

using namespace bz;

namespace {
// Points asset lookup at a temporary folder that is deleted after the test. A test writes its
// files first and finds them afterwards, by name without the .json ending.
class MaterialTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dir_ = std::filesystem::path(::testing::TempDir()) / "bz_materials";
    std::filesystem::create_directories(dir_ / "materials");
    // The last argument, 1, replaces a value that is already set. This comes before the first
    // find, so lookups go to the temporary folder.
    setenv("BELZORA_ASSETS", dir_.c_str(), 1);
    Assets::clear();
    installMaterialProvider();
  }
  void TearDown() override {
    // Cleared here as well as in SetUp, so materials loaded from this folder do not carry over
    // into the next test.
    Assets::clear();
    std::filesystem::remove_all(dir_);
    WorldTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / "materials" / (name + ".json")) << text; }
  std::filesystem::path dir_;
};
}  // namespace

// "_Color" and "_EmissionColor" are other names for the fields color and emission, while a name
// without a field, such as "_RimColor", is kept under that name. An unset name reads as black, so
// only hasProperty() tells it from a colour set to black.
TEST_F(MaterialTest, NamedColourPropertiesRoundTrip) {
  Material m;
  m.setColor("_EmissionColor", Color(1, 0, 0));
  m.setColor("_Color", Color(0.5f, 0.5f, 0.5f));
  m.setColor("_RimColor", Color(0, 0, 1));
  EXPECT_EQ(m.getColor("_EmissionColor"), Color(1, 0, 0));
  EXPECT_EQ(m.emission, Color(1, 0, 0));
  EXPECT_EQ(m.color, Color(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(m.getColor("_RimColor"), Color(0, 0, 1));
  EXPECT_TRUE(m.hasProperty("_RimColor"));
  EXPECT_FALSE(m.hasProperty("_Nothing"));
  EXPECT_EQ(m.getColor("_Nothing"), Color::black());
}

// Three outcomes are kept apart: a name with neither file nor texture gives null, a file with bad
// values gives a material and log entries, and a file that cannot be parsed also gives a material
// and a log entry.
TEST_F(MaterialTest, FilesProceduralNamesAndFaults) {
  write("bulb", R"({"color": "#ffcc88", "emission": [1, 0.7, 0.3], "unlit": true, "tiling": [2, 3]})");
  write("broken", R"({"color": "orange", "shine": 3})");
  write("garbage", "{not json");
  Material* bulb = Assets::find<Material>("bulb");
  ASSERT_NE(bulb, nullptr);
  EXPECT_TRUE(bulb->unlit);
  // Green is hex cc, 204 of 255, which is 0.8.
  EXPECT_NEAR(bulb->color.g, 0.8f, 0.01f);
  EXPECT_EQ(bulb->getColor("_EmissionColor"), Color(1, 0.7f, 0.3f));
  EXPECT_EQ(bulb->tiling, Vec2(2, 3));
  Material* wood = Assets::find<Material>("wood");
  ASSERT_NE(wood, nullptr) << "a procedural texture name is a material too";
  EXPECT_EQ(wood->texture, "wood");
  EXPECT_EQ(Assets::find<Material>("no_such_thing"), nullptr);
  // Emptied so that the entries checked below come from the faulty files and not from the lookups
  // above.
  Log::clear();
  Material* broken = Assets::find<Material>("broken");
  ASSERT_NE(broken, nullptr) << "a faulty file still gives a material to draw with";
  EXPECT_TRUE(Log::contains("shine")) << "the unknown property is logged";
  EXPECT_TRUE(Log::contains("color")) << "the bad colour is logged";
  EXPECT_NE(Assets::find<Material>("garbage"), nullptr);
  EXPECT_TRUE(Log::contains("not valid JSON"));
}

// getMaterial() gives a renderer its own copy: glowing one lamp leaves the others dark.
TEST_F(MaterialTest, RendererCopyLeavesTheSharedMaterialAlone) {
  write("lamp", R"({"color": [1, 1, 1]})");
  Material* shared = Assets::find<Material>("lamp");
  GameObject* a = World::get().createObject("A");
  GameObject* b = World::get().createObject("B");
  auto* ra = a->addComponent<MeshRenderer>();
  auto* rb = b->addComponent<MeshRenderer>();
  ra->material = rb->material = shared;
  // The change goes to ra's copy. drawnMaterial() shows the split: it now returns the copy for ra,
  // but still the shared pointer for rb.
  ra->getMaterial()->setColor("_EmissionColor", Color(1, 0, 0));
  EXPECT_EQ(ra->drawnMaterial()->getColor("_EmissionColor"), Color(1, 0, 0));
  EXPECT_EQ(rb->drawnMaterial(), shared);
  EXPECT_EQ(shared->getColor("_EmissionColor"), Color::black());
  // Without a material the copy starts from the inline fields.
  GameObject* c = World::get().createObject("C");
  auto* rc = c->addComponent<MeshRenderer>();
  // Set before the first getMaterial() call, because the copy takes its values from these fields.
  rc->color = Color(0.2f, 0.3f, 0.4f);
  rc->texture = "rust";
  EXPECT_EQ(rc->getMaterial()->color, Color(0.2f, 0.3f, 0.4f));
  EXPECT_EQ(rc->getMaterial()->texture, "rust");
}

// The render lists must follow the object at once: no frame runs between hiding, showing or
// destroying it and the check.
TEST_F(MaterialTest, RenderersAndLightsAreListedWhileShown) {
  GameObject* o = World::get().createObject("Lamp");
  auto* l = o->addComponent<Light>();
  auto* mr = o->addComponent<MeshRenderer>();
  auto* render = World::get().system<RenderSystem>();
  ASSERT_NE(render, nullptr);
  // Compares addresses only, so one helper serves both lists and can still be asked about l and mr
  // after their object is destroyed.
  auto listed = [](auto& list, const void* p) {
    for (const auto* x : list.walk())
      if (x == p) return true;
    return false;
  };
  EXPECT_TRUE(listed(render->lights(), l));
  EXPECT_TRUE(listed(render->meshRenderers(), mr));
  o->setActive(false);
  EXPECT_FALSE(listed(render->lights(), l));
  EXPECT_FALSE(listed(render->meshRenderers(), mr));
  o->setActive(true);
  EXPECT_TRUE(listed(render->lights(), l));
  World::get().destroyImmediate(o);
  EXPECT_FALSE(listed(render->lights(), l));
  EXPECT_FALSE(listed(render->meshRenderers(), mr));
}

TEST_F(MaterialTest, SceneRenderSettingsApplyAndRejectBadValues) {
  // Settings are shared between tests. The last check also needs fog to be on after this reset,
  // since the first apply() does not mention it.
  RenderSettings::resetToDefault();
  EXPECT_TRUE(RenderSettings::apply(nlohmann::json::parse(R"({"fogDensity": 0.2, "ambient": [0.1, 0.1, 0.1]})")));
  EXPECT_FLOAT_EQ(RenderSettings::get().fogDensity, 0.2f);
  EXPECT_EQ(RenderSettings::get().ambientLight, Color(0.1f, 0.1f, 0.1f));
  // Text where a boolean belongs: apply() returns false and fog stays true.
  EXPECT_FALSE(RenderSettings::apply(nlohmann::json::parse(R"({"fog": "thick"})")));
  EXPECT_TRUE(RenderSettings::get().fog) << "a bad value leaves the setting as it was";
}

class CameraTest : public WorldTest {
 protected:
  // The order of calls matters to a test, because cameras of equal depth are ranked by which came
  // later.
  Camera* cam(const char* name, float depth, Vec3 pos = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
    GameObject* o = World::get().createObject(name);
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(euler);
    auto* c = o->addComponent<Camera>();
    c->depth = depth;
    return c;
  }
};

// The rendered camera: highest depth among enabled cameras on shown objects, the later one on
// ties; main() prefers the one tagged "MainCamera".
TEST_F(CameraTest, ActiveCameraFollowsDepthVisibilityAndOrder) {
  EXPECT_EQ(Camera::current(), nullptr);
  Camera* player = cam("Player", 0);
  Camera* car = cam("CarInside", 0);
  EXPECT_EQ(Camera::current(), car) << "ties go to the later one";
  Camera* scare = cam("JumpScare", 2);
  EXPECT_EQ(Camera::current(), scare);
  scare->gameObject()->setActive(false);
  EXPECT_EQ(Camera::current(), car);
  // With the deepest camera hidden and this one disabled, only the player's is left to choose.
  car->setEnabled(false);
  EXPECT_EQ(Camera::current(), player);
  player->gameObject()->tag = "MainCamera";
  // Both cameras are at depth 0 again, so the tag decides main() while current() still picks the
  // later one.
  car->setEnabled(true);
  EXPECT_EQ(Camera::main(), player);
  EXPECT_EQ(Camera::current(), car);
}

// The player's field of view is for the player's own eyes (a camera a first-person body
// carries); cinematic and jump-scare cameras keep the view their scene gave them.
TEST_F(CameraTest, ThePlayersEyesSeeWithThePlayersFieldOfView) {
  GameObject* body = World::get().createObject("Player");
  body->addComponent<CharacterController>();
  // Being a child of the object with the CharacterController is what makes this the player's
  // camera; the cinema camera has no parent.
  GameObject* eyes = World::get().createObject("Eyes", &body->transform());
  auto* mine = eyes->addComponent<Camera>();
  mine->fieldOfView = 65;
  Camera* cinema = cam("Cinema", 0);
  cinema->fieldOfView = 40;
  PlayerSettings p;
  p.fieldOfView = 85;
  PlayerSettings::set(p);
  EXPECT_FLOAT_EQ(mine->viewFieldOfView(), 85.0f);
  EXPECT_FLOAT_EQ(cinema->viewFieldOfView(), 40.0f);
  // Element [1][1] is the vertical scale, 1 / tan(half the angle), whatever the aspect ratio. 85
  // degrees gives about 1.09 and 40 degrees about 2.75, so a mix-up of the two angles shows
  // clearly.
  EXPECT_NEAR(mine->projectionMatrix(16.0f / 9.0f)[1][1], 1.0f / std::tan(glm::radians(85.0f) * 0.5f), 1e-5f);
  EXPECT_NEAR(cinema->projectionMatrix(16.0f / 9.0f)[1][1], 1.0f / std::tan(glm::radians(40.0f) * 0.5f), 1e-5f);
  EXPECT_FLOAT_EQ(mine->fieldOfView, 65.0f) << "the scene's value stays as the scene wrote it";
}

TEST_F(CameraTest, WorldToScreenUsesPixelsFromTheBottomLeft) {
  App::setScreenSize(800, 600);
  Camera* c = cam("Eye", 0, {0, 1, 0}, {0, 90, 0});   // looking along +X
  // The point is level with the eye and straight ahead, so it lands at the centre of 800 x 600,
  // (400, 300), and z is its distance, 5.
  Vec3 ahead = c->worldToScreenPoint({5, 1, 0});
  EXPECT_NEAR(ahead.x, 400, 0.01f);
  EXPECT_NEAR(ahead.y, 300, 0.01f);
  EXPECT_NEAR(ahead.z, 5, 1e-4f);
  Vec3 right = c->worldToScreenPoint({5, 1, -1});   // the camera's right is world -Z here
  EXPECT_GT(right.x, 400);
  Vec3 up = c->worldToScreenPoint({5, 2, 0});
  EXPECT_GT(up.y, 300);
  // The same point has z = +5 from worldToScreenPoint() but -5 here, so the two depths cannot be
  // swapped without a change of sign.
  Vec4 eye = c->viewMatrix() * Vec4(5, 1, 0, 1);
  EXPECT_NEAR(eye.z, -5, 1e-4f) << "GL eye space looks down -Z";
}
