// Every room of the house, seen from its patrol point at 1280x720 through the player's own camera,
// is bright enough to read while keeping deep shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/physics/character_controller.h"
#include "platform/render/render_fixture.h"

using namespace bz;

namespace {

struct View {
  const char* room;
  const char* from;   // where the player stands
  Vec3 lookAt;        // what the player looks at, house space
};

// The house is at the origin of the walk-test scene.
const View kViews[] = {
    {"hall", "House/Ground/Hall/WayPointHall", {7.0f, 1.2f, 6.5f}},                   // the bell, the corridor beyond
    {"kitchen", "House/Ground/Kitchen/WayPointKitchen", {3.0f, 1.0f, 6.5f}},
    {"study", "House/Ground/Study/WayPointStudy", {14.5f, 0.8f, 1.0f}},               // the desk and the note
    {"ground corridor", "House/Ground/Corridor/WayPointCorridorGround", {14.0f, 1.2f, 8.0f}},
    {"dining room", "House/Ground/Dining/WayPointDining", {0.8f, 1.0f, 10.5f}},          // along the table
    {"pantry", "House/Ground/Pantry/WayPointPantry", {12.8f, 0.8f, 10.5f}},
    {"stairs", "House/Stairwell/StairsFoot", {11.2f, 2.6f, 5.5f}},
    {"cellar", "House/Basement/Cellar/WayPointCellar", {7.0f, -2.9f, 3.0f}},          // the well
    {"keeper's room", "House/Basement/MonsterRoom/WayPointMonsterRoom", {8.0f, -2.4f, 10.5f}},   // the altar and the stone
    {"bedroom", "House/First/Bedroom/WayPointBedroom", {3.0f, 3.9f, 2.2f}},
    {"nursery", "House/First/Nursery/WayPointNursery", {14.5f, 3.8f, 1.0f}},
    {"first-floor corridor", "House/First/Corridor/WayPointCorridorFirst", {14.0f, 4.4f, 8.0f}},
    {"bathroom", "House/First/Bathroom/WayPointBathroom", {0.5f, 3.9f, 11.0f}},          // the bathtub
    {"guest room", "House/First/GuestRoom/WayPointGuestRoom", {11.2f, 3.9f, 10.8f}},
    {"loft", "House/Attic/Loft/WayPointAttic", {12.0f, 7.5f, 5.5f}},                    // the mannequin
    {"storeroom", "House/Attic/Storeroom/WayPointStoreroom", {2.0f, 7.6f, 11.6f}},
    {"yard", "House/Yard/YardPoint", {22.0f, 1.2f, -16.0f}},                            // the gate
    {"garage", "House/Yard/Garage/GaragePoint", {21.5f, 1.0f, 3.2f}},                   // the car
};

struct Figures {
  double mean = 0;      // of the central 800x400, 0..255
  double darkest = 0;   // the brightness under which the darkest tenth of it lies
};

class HouseLightTest : public RenderTest {
 protected:
  static constexpr int kShotW = 1280, kShotH = 720;

  // Stands the player on the view's point looking at its target, lets the lamps run a little
  // and measures the frames: flickering lamps are taken at their average, not one dip.
  Figures look(const View& v) {
    GameObject* from = World::get().findByPath(v.from);
    EXPECT_NE(from, nullptr) << v.from;
    auto* body = World::get().findByPath("Player")->getComponent<CharacterController>();
    if (!from || !body) return {};
    const Vec3 eye = from->transform().position() + Vec3(0, 1.62f, 0);
    const Vec3 d = v.lookAt - eye;
    body->teleport(from->transform().position() + Vec3(0, 0.05f, 0), glm::degrees(std::atan2(d.x, d.z)));
    body->setPitch(glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))));
    Figures f;
    const int kFrames = 6;
    for (int i = 0; i < kFrames; ++i) {
      for (int k = 0; k < 5; ++k) World::get().frame(1.0f / 60.0f);
      body->setPitch(glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))));
      renderer_->renderFrame(false);
      Figures one = measure();
      f.mean += one.mean / kFrames;
      f.darkest += one.darkest / kFrames;
    }
    if (const char* dir = std::getenv("BELZORA_ROOM_SHOTS")) {
      std::string name = v.room;
      std::replace(name.begin(), name.end(), ' ', '_');
      name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
      renderer::saveScreenshot(std::string(dir) + "/" + name + ".png");
    }
    return f;
  }

  Figures measure() {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(px, w, h));
    std::vector<int> luma;
    luma.reserve(800 * 400);
    double sum = 0;
    for (int y = h / 2 - 200; y < h / 2 + 200; ++y)
      for (int x = w / 2 - 400; x < w / 2 + 400; ++x) {
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += l;
        luma.push_back(int(l));
      }
    std::nth_element(luma.begin(), luma.begin() + long(luma.size() / 10), luma.end());
    return {sum / double(luma.size()), double(luma[luma.size() / 10])};
  }
};

TEST_F(HouseLightTest, EveryRoomReadsFromItsPatrolPointAndKeepsDeepShadows) {
  gl(kShotW, kShotH);
  loadScene(std::string(BELZORA_SOURCE_DIR) + "/assets/scenes/House.json");
  // Still things are merged into static batches after a while, as in play, and a batch is lit
  // by the lights picked for it: measure the house as it is drawn then.
  for (int i = 0; i < Renderer::kStillFrames + 5; ++i) frame();
  for (const View& v : kViews) {
    const Figures f = look(v);
    std::printf("%-22s mean %5.1f  darkest tenth under %4.1f\n", v.room, f.mean, f.darkest);
    EXPECT_GE(f.mean, 20.0) << v.room;
    EXPECT_LT(f.darkest, 8.0) << v.room;
  }
}

}  // namespace
