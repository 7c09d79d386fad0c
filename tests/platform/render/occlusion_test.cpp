// The occlusion picture: what lies wholly behind big boxes is hidden, anything that shows past an
// edge, stands in front or reaches the eye is not; a closed door hides the room behind it and
// an open one does not. In the renderer, culling changes what is sent, not the picture.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occlusion.h"
#include "render_fixture.h"

using namespace bz;

namespace {

Mat4 boxAt(Vec3 centre, Vec3 size, float yawDegrees = 0) {
  return glm::translate(Mat4(1.0f), centre) * glm::rotate(Mat4(1.0f), glm::radians(yawDegrees), Vec3(0, 1, 0)) *
         glm::scale(Mat4(1.0f), size);
}

// The eye at standing height looking along +z.
OcclusionBuffer seenFromDoorway(std::initializer_list<Mat4> occluders) {
  const Vec3 eye{0, 1.6f, 0};
  const Mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.05f, 100.0f) *
                        glm::lookAt(eye, eye + Vec3(0, 0, 1), Vec3(0, 1, 0));
  OcclusionBuffer ob;
  ob.begin(viewProj, eye);
  for (const Mat4& m : occluders) ob.addBox(m);
  ob.finish();
  return ob;
}

bool hiddenBox(const OcclusionBuffer& ob, Vec3 lo, Vec3 hi) { return ob.hidden(Mat4(1.0f), lo, hi); }

}  // namespace

TEST(OcclusionBuffer, HidesOnlyWhatIsWhollyBehind) {
  // A wall 6 m wide and 3 m tall, 5 m ahead.
  const OcclusionBuffer ob = seenFromDoorway({boxAt({0, 1.5f, 5}, {6, 3, 0.2f})});
  EXPECT_EQ(ob.boxes(), 1);
  struct Case { const char* what; Vec3 lo, hi; bool hidden; };
  const Case cases[] = {
      {"a chair behind the wall", {-0.3f, 0, 7}, {0.3f, 1, 7.6f}, true},
      {"a room's far wall behind it", {-2.5f, 0, 9}, {2.5f, 2.8f, 9.2f}, true},
      {"a chair beside the wall", {4.0f, 0, 7}, {4.6f, 1, 7.6f}, false},
      {"a lamp showing over its top", {-0.2f, 3.0f, 6}, {0.2f, 3.6f, 6.3f}, false},
      {"a cupboard just past its edge", {2.9f, 0, 5.5f}, {3.6f, 2, 6.0f}, false},
      {"a table in front of it", {-0.5f, 0, 3}, {0.5f, 0.8f, 4}, false},
      {"a box round the eye", {-0.5f, 1, -0.5f}, {0.5f, 2, 0.5f}, false},
      {"the wall itself", {-3, 0, 4.9f}, {3, 3, 5.1f}, false},
      {"a picture hung on its far side", {-0.4f, 1.2f, 5.1f}, {0.4f, 1.8f, 5.12f}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(hiddenBox(ob, c.lo, c.hi), c.hidden) << c.what;
}

TEST(OcclusionBuffer, NothingIsHiddenWithoutOccludersOrByBoxesTurnedAway) {
  EXPECT_FALSE(hiddenBox(seenFromDoorway({}), {-0.3f, 0, 7}, {0.3f, 1, 7.6f}));
  // Standing inside a wardrobe-sized box: its faces all look away and hide nothing.
  const OcclusionBuffer inside = seenFromDoorway({boxAt({0, 1.5f, 0}, {2, 3, 2})});
  EXPECT_FALSE(hiddenBox(inside, {-0.3f, 0, 7}, {0.3f, 1, 7.6f}));
}

// A wall with a doorway 1 m wide: the room beyond shows through the opening until the door
// leaf closes it. The wall beside the eye crosses the near plane and still hides what it covers.
TEST(OcclusionBuffer, ClosedDoorHidesTheRoomBehindIt) {
  const Mat4 left = boxAt({-2.0f, 1.5f, 3}, {3.0f, 3, 0.2f});
  const Mat4 right = boxAt({2.0f, 1.5f, 3}, {3.0f, 3, 0.2f});
  const Mat4 lintel = boxAt({0, 2.6f, 3}, {1.0f, 0.8f, 0.2f});
  const Mat4 closed = boxAt({0, 1.1f, 3}, {1.0f, 2.2f, 0.05f});
  const Mat4 open = boxAt({-0.5f, 1.1f, 3.5f}, {1.0f, 2.2f, 0.05f}, 90.0f);   // swung into the room
  const Vec3 lo{-0.4f, 0, 8}, hi{0.4f, 1.8f, 8.6f};   // someone standing in the room beyond
  EXPECT_TRUE(hiddenBox(seenFromDoorway({left, right, lintel, closed}), lo, hi));
  EXPECT_FALSE(hiddenBox(seenFromDoorway({left, right, lintel, open}), lo, hi));
  EXPECT_FALSE(hiddenBox(seenFromDoorway({left, right, lintel}), lo, hi));
  // A side wall running from behind the eye to far ahead hides the room beside the corridor.
  const OcclusionBuffer corridor = seenFromDoorway({boxAt({1.0f, 1.5f, 4}, {0.2f, 3, 12})});
  EXPECT_TRUE(hiddenBox(corridor, {3, 0, 4}, {4, 2, 5}));
  EXPECT_FALSE(hiddenBox(corridor, {-1, 0, 4}, {-0.5f, 2, 5}));
}

// A room of walls round the camera with boxes outside it: culling takes them off the draw list
// and the picture stays what it was.
TEST_F(RenderTest, OcclusionCullingKeepsThePicture) {
  gl();
  RenderSettings::get().grain = 0;
  GameObject* cam = World::get().createObject("Cam");
  cam->transform().setPosition({0, 1.6f, 0});
  cam->addComponent<Camera>();
  auto box = [&](Vec3 centre, Vec3 size, Color c) {
    GameObject* o = World::get().createObject("Box");
    o->transform().setPosition(centre);
    o->transform().setLocalScale(size);
    o->addComponent<MeshRenderer>()->color = c;
  };
  box({0, -0.05f, 0}, {8, 0.1f, 8}, Color(0.6f, 0.5f, 0.4f));   // floor
  box({0, 1.5f, 4}, {8, 3, 0.2f}, Color(0.7f, 0.7f, 0.6f));      // far wall
  box({-4, 1.5f, 0}, {0.2f, 3, 8}, Color(0.5f, 0.6f, 0.7f));
  box({4, 1.5f, 0}, {0.2f, 3, 8}, Color(0.5f, 0.6f, 0.7f));
  box({1, 0.5f, 2}, {0.6f, 1, 0.6f}, Color(0.9f, 0.2f, 0.1f));   // a chest in the room
  for (int i = 0; i < 12; ++i) box({-5.0f + float(i), 1.0f, 7.0f}, {0.5f, 0.5f, 0.5f}, Color(0.2f, 0.9f, 0.2f));
  GameObject* lampObj = World::get().createObject("Lamp");
  lampObj->transform().setPosition({0, 2.5f, 1});
  lampObj->addComponent<Light>()->intensity = 2;
  auto grab = [&](bool cull) {
    renderer_->setOcclusionCulling(cull);
    frame();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(px, w, h));
    return px;
  };
  const std::vector<uint8_t> all = grab(false);
  EXPECT_EQ(renderer_->stats().occluded, 0);
  const int drawnAll = renderer_->stats().drawn;
  const std::vector<uint8_t> culled = grab(true);
  EXPECT_GE(renderer_->stats().occluded, 6) << "the boxes behind the far wall";
  EXPECT_EQ(renderer_->stats().drawn + renderer_->stats().occluded, drawnAll);
  EXPECT_EQ(all, culled);
}
