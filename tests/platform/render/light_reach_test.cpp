// A lamp's light stays in its room: the walls, floor and ceiling round it bound the box it
// reaches, furniture under it does not, an open stairwell lets it down to the storey below; in
// the picture the room next door stays dark and still things merge by the lamps that light them.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/light_reach.h"
#include "platform/render/mesh_renderer.h"
#include "render_fixture.h"

using namespace bz;

namespace {

Mat4 box(Vec3 centre, Vec3 size) { return glm::translate(Mat4(1.0f), centre) * glm::scale(Mat4(1.0f), size); }

// A room 6 x 3 x 6 m round the origin, walls 0.2 thick; the east wall has a doorway 1 m wide
// with its lintel from 2.2 m up.
void addRoom(LightReach& r, bool floor = true) {
  if (floor) r.addSurface(box({0, -0.1f, 0}, {6, 0.2f, 6}));
  r.addSurface(box({0, 3.01f, 0}, {6, 0.02f, 6}));
  r.addSurface(box({-3.1f, 1.5f, 0}, {0.2f, 3, 6}));
  r.addSurface(box({0, 1.5f, -3.1f}, {6, 3, 0.2f}));
  r.addSurface(box({0, 1.5f, 3.1f}, {6, 3, 0.2f}));
  r.addSurface(box({3.1f, 1.5f, -1.75f}, {0.2f, 3, 2.5f}));
  r.addSurface(box({3.1f, 1.5f, 1.75f}, {0.2f, 3, 2.5f}));
  r.addSurface(box({3.1f, 2.6f, 0}, {0.2f, 0.8f, 1}));
}

}  // namespace

TEST(LightReach, WallsFloorAndCeilingBoundTheLampsBox) {
  LightReach r;
  addRoom(r);
  // Furniture: a bed, a table top and a wardrobe side do not stop the light.
  r.addSurface(box({0, 0.45f, 0}, {2, 0.3f, 1.4f}));
  r.addSurface(box({-1.5f, 0.75f, 1.5f}, {1.8f, 0.05f, 0.9f}));
  r.addSurface(box({1.5f, 1.0f, -1.5f}, {0.05f, 2, 0.6f}));
  const LightReach::Box b = r.reach({0, 2.25f, 0}, 10);
  const float past = LightReach::kPastFace;
  EXPECT_NEAR(b.lo.x, -3.0f - past, 1e-4f);
  EXPECT_NEAR(b.hi.x, 3.0f + past, 1e-4f) << "the lintel over the doorway";
  EXPECT_NEAR(b.lo.y, 0.0f - past, 1e-4f) << "the floor, not the bed";
  EXPECT_NEAR(b.hi.y, 3.0f + past, 1e-4f);
  EXPECT_NEAR(b.lo.z, -3.0f - past, 1e-4f);
  EXPECT_NEAR(b.hi.z, 3.0f + past, 1e-4f);
}

TEST(LightReach, RangeBoundsWhatNothingStopsAndStairwellsLetLightDown) {
  LightReach empty;
  const LightReach::Box open = empty.reach({1, 2, 3}, 4);
  EXPECT_EQ(open.lo, Vec3(-3, -2, -1));
  EXPECT_EQ(open.hi, Vec3(5, 6, 7));
  // No floor under the lamp, only the floor of the storey below, 3.2 m down.
  LightReach well;
  addRoom(well, false);
  well.addSurface(box({0, -3.3f, 0}, {6, 0.2f, 6}));
  const LightReach::Box b = well.reach({0, 2.25f, 0}, 8);
  EXPECT_NEAR(b.lo.y, -3.2f - LightReach::kPastFace, 1e-4f);
  // A lamp hanging inside a slab (a fitting) is not shut in by it.
  LightReach fitting;
  fitting.addSurface(box({0, 2.25f, 0}, {2, 0.3f, 2}));
  EXPECT_EQ(fitting.reach({0, 2.25f, 0}, 5).lo.y, 2.25f - 5.0f);
}

// Two rooms side by side through a solid wall: the lamp lights its own floor and leaves the
// next room's floor as dark as the room with no lamp at all.
TEST_F(RenderTest, LampLightStaysInItsRoom) {
  gl();
  RenderSettings::get().fog = false;
  RenderSettings::get().grain = 0;
  RenderSettings::get().vignette = 0;
  RenderSettings::get().ambientLight = Color(0.02f, 0.02f, 0.02f);
  GameObject* cam = World::get().createObject("Cam");
  cam->transform().setPosition({0, 6, -7});
  cam->transform().setEulerAngles({40, 0, 0});
  cam->addComponent<Camera>();
  auto slab = [&](Vec3 centre, Vec3 size) {
    GameObject* o = World::get().createObject("Slab");
    o->transform().setPosition(centre);
    o->transform().setLocalScale(size);
    o->addComponent<MeshRenderer>()->color = Color::white();
  };
  slab({0, -0.1f, 0}, {12, 0.2f, 6});              // one floor under both rooms
  slab({0, 1.0f, 0}, {0.2f, 2.0f, 6});             // the wall between them, low enough to see over
  GameObject* lampObj = World::get().createObject("Lamp");
  lampObj->transform().setPosition({-3, 1.5f, 0});
  auto* lamp = lampObj->addComponent<Light>();
  lamp->range = 8;
  lamp->intensity = 3;
  auto floorLuma = [&](Vec3 p) {
    const Vec3 sp = cam->getComponent<Camera>()->worldToScreenPoint(p);
    const auto px = pixel(int(sp.x), kH - 1 - int(sp.y));
    return (px[0] * 299 + px[1] * 587 + px[2] * 114) / 1000;
  };
  frame();
  const int lit = floorLuma({-2.0f, 0, -1.0f}), beyond = floorLuma({2.0f, 0, -1.0f});
  lamp->setEnabled(false);
  frame();
  const int dark = floorLuma({2.0f, 0, -1.0f});
  EXPECT_GT(lit, dark + 40) << "the lamp's own room";
  EXPECT_NEAR(beyond, dark, 2) << "no light through the wall";
}

// Still boxes of one material merge only with those on their own storey and lit by the same
// lamps; a list of levels out of order is a fault and is sorted.
TEST_F(RenderTest, StillThingsMergeByStoreyAndByTheLampsThatLightThem) {
  gl();
  GameObject* cam = World::get().createObject("Cam");
  cam->transform().setPosition({0, 1.5f, -6});
  cam->addComponent<Camera>();
  Material* mat = Assets::find<Material>("plaster_stained");
  ASSERT_NE(mat, nullptr);
  auto add = [&](Vec3 p) {
    GameObject* o = World::get().createObject("Box");
    o->transform().setPosition(p);
    o->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    o->addComponent<MeshRenderer>()->material = mat;
    return o->getComponent<MeshRenderer>();
  };
  ASSERT_TRUE(RenderSettings::apply(nlohmann::json{{"batchCell", 8}, {"batchLevels", {1.0}}}));
  MeshRenderer* low1 = add({0.5f, 0.3f, 1});
  MeshRenderer* low2 = add({1.5f, 0.3f, 1});
  MeshRenderer* high1 = add({0.5f, 1.6f, 1});
  MeshRenderer* high2 = add({1.5f, 1.6f, 1});
  for (int i = 0; i < Renderer::kStillFrames * 2; ++i) frame();
  EXPECT_EQ(renderer_->staticBatchCount(), 2);
  EXPECT_EQ(low1->batchState.group, low2->batchState.group);
  EXPECT_EQ(high1->batchState.group, high2->batchState.group);
  EXPECT_NE(low1->batchState.group, high1->batchState.group);
  // A lamp whose reach takes in only the boxes on the right splits each storey's pair.
  GameObject* lampObj = World::get().createObject("Lamp");
  lampObj->transform().setPosition({2.2f, 1.0f, 1});
  lampObj->addComponent<Light>()->range = 1.2f;
  low1->transform()->setPosition({0.5f, 0.3f, 1.01f});   // a rebuild, with the lamp known
  for (int i = 0; i < Renderer::kStillFrames * 3; ++i) frame();
  EXPECT_EQ(renderer_->staticBatchCount(), 0) << "each box alone in its group now";
  EXPECT_EQ(low2->batchState.group, -1);
  EXPECT_EQ(high2->batchState.group, -1);
  EXPECT_FALSE(RenderSettings::apply(nlohmann::json{{"batchLevels", {3.0, 1.0}}}));
  EXPECT_EQ(RenderSettings::get().batchLevels, (std::vector<float>{1.0f, 3.0f}));
}
