#include <gtest/gtest.h>

#include "enemies/EnemyChaseSting.h"
#include "enemies/HouseMap.h"
#include "enemy_fixture.h"
#include "platform/ui/ui.h"

using namespace bz;

class HouseMapTest : public EnemyTest {
 protected:
  // The map's four storey plans side by side, 10 map units a metre, the house at (-7, 0, -2).
  HouseMap* map() {
    GameObject* house = make("House", {-7, 0, -2});
    GameObject* m = World::get().createDetached("HouseMap");
    auto* hm = m->addComponent<HouseMap>();
    hm->house = &house->transform();
    hm->scale = 10;
    for (int i = 0; i < 4; ++i) {
      GameObject* s = World::get().createDetached("Storey" + std::to_string(i));
      s->transform().setParent(&m->transform(), false);
      auto* rt = s->addComponent<RectTransform>();
      rt->anchoredPosition = {float(i) * 200.0f - 300.0f, 0};
      hm->storeys.push_back(rt);
    }
    for (const char* n : {"PlayerMark", "BelzoraMark", "HulvekMark"}) {
      GameObject* k = World::get().createDetached(n);
      k->transform().setParent(&m->transform(), false);
      auto* rt = k->addComponent<RectTransform>();
      (std::string(n) == "PlayerMark" ? hm->player : std::string(n) == "BelzoraMark" ? hm->belzora : hm->hulvek) = rt;
    }
    m->setActiveFlagOnly(false);
    World::get().activateNew(m);
    return hm;
  }
};

TEST_F(HouseMapTest, EachPointLandsOnItsStoreysPlanAtItsPlaceInTheHouse) {
  HouseMap* m = map();
  struct Row { Vec3 world; bool inside; int storey; Vec2 at; };
  // House space = world - (-7, 0, -2); map = storey origin + (x - 8, z - 6) * 10.
  const Row rows[] = {
      {{1, 0.05f, 4}, true, 1, {-100 + 0, 0}},          // the ground floor's middle
      {{-7, 3.25f, -2}, true, 2, {100 - 80, -60}},       // the first floor's south-west corner
      {{9, 6.65f, 10}, true, 3, {300 + 80, 60}},         // the attic's north-east corner
      {{-3, -3.15f, 0}, true, 0, {-300 - 40, -40}},      // the cellar
      {{1, 2.8f, 4}, true, 2, {100, 0}},                 // high on the stairs: the floor above, within half a metre
      {{1, 2.6f, 4}, true, 1, {-100, 0}},                // lower on them: still the floor below
      {{20, 0, 4}, false, 0, {0, 0}},                    // out in the yard
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.world.x << " " << r.world.y << " " << r.world.z);
    Vec2 at;
    int storey = -1;
    ASSERT_EQ(m->place(r.world, at, storey), r.inside);
    if (!r.inside) continue;
    EXPECT_EQ(storey, r.storey);
    EXPECT_NEAR(at.x, r.at.x, 1e-3);
    EXPECT_NEAR(at.y, r.at.y, 1e-3);
  }
}

TEST_F(HouseMapTest, ShownItMarksThePlayerAndTheEnemiesThatAreInTheHouse) {
  HouseMap* m = map();
  player({1, 0.05f, 4});
  m->Belzora = make("Belzora", {-3, 3.25f, 0});
  m->Hulvek = make("Hulvek", {0, 0, 0});
  m->Hulvek->setActive(false);   // not on this difficulty
  m->gameObject()->setActive(true);
  frames(1);
  EXPECT_TRUE(m->player->gameObject()->activeSelf());
  EXPECT_NEAR(m->player->anchoredPosition.x, -100, 1e-3);
  EXPECT_TRUE(m->belzora->gameObject()->activeSelf());
  EXPECT_NEAR(m->belzora->anchoredPosition.x, 100 - 40, 1e-3);
  EXPECT_FALSE(m->hulvek->gameObject()->activeSelf()) << "no mark for an enemy who is not there";
  // She moves; the mark moves with her.
  m->Belzora->transform().setPosition({-3, 3.25f, 3});
  frames(1);
  EXPECT_NEAR(m->belzora->anchoredPosition.y, (5 - 6) * 10, 1e-3);
}

class ChaseStingTest : public EnemyTest {};

TEST_F(ChaseStingTest, TheMusicComesInWithAChaseAndFadesOutAfterIt) {
  floor();
  bake();
  waypoint("WayPointA", {-6, 0, -6});
  waypoint("WayPointB", {6, 0, -6});
  player({0, 0, -8});   // behind her, within her give-up distance
  EnemyScript* e = enemy({0, 0, 0});
  GameObject* o = make("ChaseSting", {0, 0, 0});
  auto* src = o->addComponent<AudioSource>();
  src->clip = Assets::find<AudioClip>("music_chase");
  src->loop = true;
  auto* sting = o->addComponent<EnemyChaseSting>();
  sting->sting = src;
  sting->fadeSeconds = 2;
  frames(2);
  EXPECT_FALSE(src->isPlaying());
  e->FollowPlayerCheck = true;
  frames(1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->volume, sting->volume);
  e->FollowPlayerCheck = false;
  e->Agent->isStopped = true;
  seconds(1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->volume, sting->volume / 2, 0.05f) << "half way out after 1 of its 2 s";
  seconds(1.1f);
  EXPECT_FALSE(src->isPlaying());
  // A standing enemy is not chasing, whatever her flag says.
  e->FollowPlayerCheck = true;
  e->StandCheck = true;
  e->StandTimeDelayCheck = false;
  frames(2);
  EXPECT_FALSE(src->isPlaying());
}
