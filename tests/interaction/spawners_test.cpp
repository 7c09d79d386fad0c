/*
 * Checks start-up placement: two scripts copy templates onto spawn points, and a third moves an
 * existing drink to one of its places. A test fills the script's fields before stepping a frame,
 * because the placing happens during that step, then reads back where things stand. Positions are
 * turned into point indices, so results compare as sets of ints instead of coordinates. Tests that
 * loop over seeds clear the world and reseed before building, which keeps one round from leaking
 * into the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "interaction/BatteryandOilSpawnScript.h"
#include "interaction/DrinkSpawnScript.h"
#include "interaction/ObjectRandomAppearScript.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/core/assets.h"
#include "platform/data/prefab.h"

using namespace bz;

namespace {

class SpawnerTest : public WorldTest {
 protected:
  // Points stand 2 units apart along x, so n = 3 gives x = 0, 2 and 4. That is far wider than the
  // matching tolerances used below, so a copy can match only one point of a set. Two calls produce
  // the same coordinates, and a test that needs two sets must move one of them.
  std::vector<GameObject*> makePoints(int n, const char* tag = "Untagged") {
    std::vector<GameObject*> pts;
    for (int i = 0; i < n; ++i) {
      GameObject* p = World::get().createObject("Point" + std::to_string(i));
      p->tag = tag;
      p->transform().setPosition(Vec3(float(i) * 2.0f, 1.0f, 0.0f));
      pts.push_back(p);
    }
    return pts;
  }
  // A name that is not found fails the test but does not stop it: the null still goes into the
  // list, which keeps the result in step with the names by index.
  static std::vector<Prefab*> templates(const std::vector<const char*>& names) {
    std::vector<Prefab*> out;
    for (const char* n : names) {
      Prefab* p = Assets::find<Prefab>(n);
      EXPECT_NE(p, nullptr) << n;
      out.push_back(p);
    }
    return out;
  }
  // Index of the point each copy under `owner` stands on (-1 when on none).
  static std::vector<int> pointsTaken(GameObject* owner, const std::vector<GameObject*>& pts) {
    std::vector<int> taken;
    for (Transform* c : owner->transform().children()) {
      // Stays -1 when no point lies within 0.01 of the copy. Entry i of the result belongs to
      // child i of the owner.
      int at = -1;
      for (size_t i = 0; i < pts.size(); ++i)
        if (length(c->position() - pts[i]->transform().position()) < 0.01f) at = int(i);
      taken.push_back(at);
    }
    return taken;
  }
};

TEST_F(SpawnerTest, EveryTemplateGetsAPointOfItsOwn) {
  struct Case { int points; std::vector<const char*> items; };
  const Case cases[] = {
      {3, {"Battery", "FuelCan", "Vase"}},              // as many points as templates: each point once
      {12, {"Candlestick", "Vase", "Tin", "Book", "Mug"}},
      {1, {"Battery"}},
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      World::get().clearAll();
      Random::seed(seed);
      auto pts = makePoints(c.points);
      GameObject* owner = World::get().createObject("Spawner");
      auto* s = owner->addComponent<BatteryandOilSpawnScript>();
      s->RandomSpawnPoints = pts;
      s->AllObjectsAppear = templates(c.items);
      frames(1);
      const std::vector<int> taken = pointsTaken(owner, pts);
      // Must be fatal: the loops below index children() by template number and would run past the
      // end if copies were missing.
      ASSERT_EQ(taken.size(), c.items.size()) << c.points << " points, seed " << seed;
      // The set drops repeats, so points {0, 2, 2} would leave 2 entries against 3 copies and
      // expose a shared point.
      const std::set<int> distinct(taken.begin(), taken.end());
      EXPECT_EQ(distinct.size(), taken.size()) << "two copies on one point, seed " << seed;
      EXPECT_EQ(distinct.count(-1), 0u) << "a copy off every point, seed " << seed;
      // The script's own record of drawn indices has to agree with where the copies really stand.
      // Both sides are sets, so the order of drawing does not matter here.
      EXPECT_EQ(std::set<int>(s->usedValues.begin(), s->usedValues.end()), distinct);
      // Copies come in template order and carry the template's tag.
      for (size_t i = 0; i < c.items.size(); ++i)
        EXPECT_EQ(owner->transform().children()[i]->gameObject()->name, c.items[i]);
      for (size_t i = 0; i < c.items.size(); ++i)
        EXPECT_EQ(owner->transform().children()[i]->gameObject()->tag, s->AllObjectsAppear[i]->root().value("tag", ""));
    }
  }
}

// A single template means one draw per seed, so the first entry of usedValues is the whole result
// of a round.
TEST_F(SpawnerTest, ThePointsAreDrawnAtRandom) {
  std::map<int, int> firstPoint;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    World::get().clearAll();
    Random::seed(seed);
    auto pts = makePoints(3);
    GameObject* owner = World::get().createObject("Spawner");
    auto* s = owner->addComponent<BatteryandOilSpawnScript>();
    s->RandomSpawnPoints = pts;
    s->AllObjectsAppear = templates({"Battery"});
    frames(1);
    ++firstPoint[s->usedValues.at(0)];
  }
  // Each of the three points comes up, and none almost always.
  ASSERT_EQ(firstPoint.size(), 3u);
  // An even draw gives about 20 of 60 to each point. With at least 8 for each, no point can exceed
  // 60 - 8 - 8 = 44.
  for (auto [point, n] : firstPoint) EXPECT_GE(n, 8) << point;
}

TEST_F(SpawnerTest, FewerPointsThanTemplatesPlacesWhatFitsAndSaysSo) {
  auto pts = makePoints(2);
  GameObject* owner = World::get().createObject("Spawner");
  auto* s = owner->addComponent<BatteryandOilSpawnScript>();
  s->RandomSpawnPoints = pts;
  s->AllObjectsAppear = templates({"Battery", "FuelCan", "Vase"});
  frames(1);
  const std::vector<int> taken = pointsTaken(owner, pts);
  // Both points must be filled, and a third copy placed elsewhere would add -1 to the set and fail
  // the comparison.
  EXPECT_EQ(std::set<int>(taken.begin(), taken.end()), (std::set<int>{0, 1}));
  bool logged = false;
  for (const std::string& l : Log::lines()) logged |= l.find("without a free spawn point") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(SpawnerTest, LooseObjectsGoOnlyToTheTaggedRandomPoints) {
  auto tagged = makePoints(4, "RandomPoints");
  auto other = makePoints(4);
  // Both sets start at identical coordinates. Without this shift along z, a copy on an untagged
  // point would also match a tagged one, and the test could not tell them apart.
  for (GameObject* o : other) o->transform().setPosition(o->transform().position() + Vec3(0, 0, 5));
  GameObject* owner = World::get().createObject("Spawner");
  auto* s = owner->addComponent<ObjectRandomAppearScript>();
  s->RandomSpawnPoints = other;   // replaced at start by every object tagged "RandomPoints"
  s->AllObjectsAppear = templates({"Vase", "Tin", "Book", "Mug"});
  frames(1);
  // Compares pointers in order, so the script must list the tagged points in the order they were
  // created.
  EXPECT_EQ(s->RandomSpawnPoints, tagged);
  const std::vector<int> taken = pointsTaken(owner, tagged);
  // Four templates for four points: every tagged point is taken, and a copy left on one of the
  // other points would show up as -1.
  EXPECT_EQ(std::set<int>(taken.begin(), taken.end()), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(SpawnerTest, TheDrinkStandsAtOneOfItsPlaces) {
  std::set<int> used;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    World::get().clearAll();
    Random::seed(seed);
    auto pts = makePoints(3);
    GameObject* drink = World::get().createObject("Drink");
    // Starts away from every place, so a drink that was never moved ends with at = -1 and fails
    // instead of passing as placed.
    drink->transform().setPosition(Vec3(-9, -9, -9));
    auto* s = World::get().createObject("DrinkSpawn")->addComponent<DrinkSpawnScript>();
    for (GameObject* p : pts) s->Location.push_back(&p->transform());
    s->Drink = &drink->transform();
    frames(1);
    int at = -1;
    for (size_t i = 0; i < pts.size(); ++i)
      if (length(drink->transform().position() - pts[i]->transform().position()) < 1e-4f) at = int(i);
    ASSERT_NE(at, -1) << "seed " << seed;
    used.insert(at);
  }
  // Over the thirty seeds each of the three places has to come up at least once, which rules out a
  // fixed choice.
  EXPECT_EQ(used.size(), 3u);
}

}  // namespace
