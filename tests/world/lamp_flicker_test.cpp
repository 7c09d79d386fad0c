#include <gtest/gtest.h>

#include <set>

#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/render/light.h"
#include "world/LampFlicker.h"

using namespace bz;

TEST_F(WorldTest, FlickeringLampStaysWithinItsRangeAndChangesOverTime) {
  GameObject* o = World::get().createObject("Lamp");
  auto* light = o->addComponent<Light>();
  light->intensity = 5.0f;
  auto* f = o->addComponent<LampFlicker>();
  f->minIntensity = 0.2f;
  f->maxIntensity = 0.9f;
  f->rate = 6.0f;
  std::set<float> seen;
  for (int i = 0; i < 600; ++i) {
    frames(1);
    EXPECT_GE(light->intensity, 0.2f);
    EXPECT_LE(light->intensity, 0.9f);
    seen.insert(light->intensity);
  }
  // Ten seconds at about six changes a second, with dark dips among them.
  EXPECT_GT(seen.size(), 20u);
  EXPECT_EQ(seen.count(0.2f), 1u);
  // A lamp that is not to flicker keeps its light.
  f->rate = 0;
  const float held = light->intensity;
  frames(60);
  EXPECT_EQ(light->intensity, held);
}
