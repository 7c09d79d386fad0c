/*
 * Checks how World hands out its engine systems. Lookup by class must give the very instance held
 * in the running list, and that list must be sorted by a strictly rising order().
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/anim/anim_system.h"
#include "platform/audio/audio_device.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "world_fixture.h"

using namespace bz;

namespace {
// A system class nobody registered.
class UnregisteredSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "unregistered"; }
  // A running system has this place too, so a lookup going by order instead of by class would
  // wrongly find one.
  SystemOrder order() const override { return SystemOrder::Audio; }
};
}  // namespace

TEST_F(WorldTest, EachSystemIsReachedByItsClass) {
  struct Case {
    const char* name;
    EngineSystem* found;
  };
  World& w = World::get();
  const Case cases[] = {
      {"physics", w.system<PhysicsWorld>()}, {"navigation", w.system<NavWorld>()}, {"render", w.system<RenderSystem>()},
      {"ui", w.system<UiSystem>()},          {"anim", w.system<AnimSystem>()},     {"audio", w.system<AudioSystem>()},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.found, nullptr) << c.name;
    EXPECT_EQ(std::string(c.found->systemName()), c.name);
    bool running = false;
    // Compares addresses, since a second object of the same class would have the right name too.
    for (auto& s : w.systems()) running |= s.get() == c.found;
    EXPECT_TRUE(running) << c.name << " is the running instance";
  }
  EXPECT_EQ(w.system<UnregisteredSystem>(), nullptr);
}

TEST_F(WorldTest, SystemsRunInTheirNamedOrderEachInAPlaceOfItsOwn) {
  const auto& systems = World::get().systems();
  // Also keeps front() and back() below from reading an empty list.
  ASSERT_GE(systems.size(), 9u);
  std::set<int> places;
  for (size_t i = 0; i < systems.size(); ++i) {
    // insert() reports false when the place is already taken.
    EXPECT_TRUE(places.insert(int(systems[i]->order())).second) << systems[i]->systemName() << " shares its place";
    if (i > 0) {
      // Strictly less: equal places would leave the order between two systems undecided.
      EXPECT_LT(systems[i - 1]->order(), systems[i]->order()) << systems[i]->systemName();
    }
  }
  EXPECT_EQ(systems.front()->order(), SystemOrder::Window) << "window events come before anyone reads input";
  EXPECT_EQ(systems.back()->order(), SystemOrder::Audio);
}
