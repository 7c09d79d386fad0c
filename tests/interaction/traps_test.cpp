#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "interaction/DestroyTrap.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"

using namespace bz;

namespace {

class TrapTest : public WorldTest {};

TEST_F(TrapTest, ALaidTrapGoesAwayAfterAWholeNumberOfSecondsFrom20To299) {
  std::set<int> lifetimes;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    World::get().clearAll();
    Time::reset();
    Random::seed(seed);
    GameObject* trap = World::get().createObject("Trap");
    trap->addComponent<DestroyTrap>();
    // Frames of a tenth of a second; the trap is gone at the end of the frame that reaches its time.
    float gone = -1;
    for (int i = 0; i < 3100 && gone < 0; ++i) {
      frames(1, 0.1f);
      if (trap->isDestroyed()) gone = Time::time();
    }
    ASSERT_GT(gone, 0) << "seed " << seed;
    const float lifetime = gone - 0.1f;   // its start ran in the first frame
    EXPECT_GE(lifetime, 20.0f - 0.15f);
    EXPECT_LE(lifetime, 299.0f + 0.15f);
    EXPECT_NEAR(lifetime, std::round(lifetime), 0.15f) << "whole seconds";
    lifetimes.insert(int(std::lround(lifetime)));
  }
  EXPECT_GT(lifetimes.size(), 6u) << "drawn afresh for each trap";
}

}  // namespace
