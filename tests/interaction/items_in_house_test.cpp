#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/app/prefs.h"
#include "platform/core/random.h"
#include "platform/data/scene_manager.h"
#include "platform/core/world.h"
#include "state/state_fixture.h"

using namespace bz;

namespace {

class ItemsInHouseTest : public StateTest {};

// Every item of the first level, wherever the spawners put it this time.
TEST_F(ItemsInHouseTest, EveryItemLiesOnAPointOfItsOwnInTheHouse) {
  const std::set<std::string> itemTags = {"Pickable", "OldLockKey", "HandleKey", "Card", "Cutter",
                                          "Battery", "FuelCan", "CarKey", "Pistol", "Drink"};
  for (uint64_t seed : {1u, 2u, 3u, 7u, 11u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random::seed(seed);
    World::get().clearAll();   // the first frame then runs the starts and no physics step yet
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(SceneManager::loadSceneImmediate("GamePlay"));
    frames(1);
    std::vector<Vec3> points;
    for (Transform* t : World::get().findByPath("House/Spawns")->transform().children())
      if (t->childCount() == 0) points.push_back(t->position());
    for (Transform* t : World::get().findByPath("House/Spawns/RandomSpawnPoints")->transform().children())
      points.push_back(t->position());

    std::map<std::string, int> perTag;
    std::set<size_t> taken;
    for (const std::string& tag : itemTags) {
      for (GameObject* o : World::get().findAllWithTag(tag)) {
        ++perTag[tag];
        size_t at = points.size();
        for (size_t i = 0; i < points.size(); ++i)
          if (length(o->transform().position() - points[i]) < 0.02f) at = i;
        ASSERT_LT(at, points.size()) << o->path() << " is on no spawn point";
        EXPECT_TRUE(taken.insert(at).second) << o->path() << " shares its point";
      }
    }
    for (const std::string& tag : itemTags) EXPECT_GE(perTag[tag], 1) << tag;
    EXPECT_EQ(perTag["Battery"], 1);
    EXPECT_EQ(perTag["FuelCan"], 1);
    EXPECT_EQ(perTag["Drink"], 1);
  }
}

// Each spawn point lies on a surface: what is put there stays there.
TEST_F(ItemsInHouseTest, ItemsRestWhereTheyWerePut) {
  GameManager::currentSelectedDifficultyLevel = DifficultyLevel::PRACTICE;   // nobody walks into them
  const char* const tags[] = {"Pickable", "OldLockKey", "HandleKey", "Card", "Cutter",
                              "Battery", "FuelCan", "CarKey", "Pistol", "Drink"};
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random::seed(seed);
    World::get().clearAll();
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(SceneManager::loadSceneImmediate("GamePlay"));
    frames(1);
    std::vector<std::pair<GameObject*, Vec3>> placed;
    for (const char* tag : tags)
      for (GameObject* o : World::get().findAllWithTag(tag)) placed.push_back({o, o->transform().position()});
    ASSERT_GE(placed.size(), 15u);
    frames(180);
    for (auto& [o, at] : placed) {
      const Vec3 now = o->transform().position();
      EXPECT_LT(length(now - at), 0.1f) << o->path() << " put at " << at.x << " " << at.y << " " << at.z
                                        << ", now at " << now.x << " " << now.y << " " << now.z;
    }
  }
}

}  // namespace

namespace {

// In steady play nothing in the level writes the save file or the preference store.
TEST_F(ItemsInHouseTest, StandingInTheHouseWritesNoFiles) {
  GameManager::Instance().CurrentLevel = 1;
  // No enemy in the house: a blow rightly saves the health it takes, and where Belzora walks
  // depends on the random draws of everything the scene wakes.
  GameManager::currentSelectedDifficultyLevel = DifficultyLevel::PRACTICE;
  ASSERT_TRUE(SceneManager::loadSceneImmediate("GamePlay"));
  frames(60);
  const std::string prefsFile = Prefs::filePath();
  std::filesystem::remove(savePath());
  std::filesystem::remove(prefsFile);
  frames(600);
  EXPECT_FALSE(std::filesystem::exists(savePath()));
  EXPECT_FALSE(std::filesystem::exists(prefsFile));
}

}  // namespace
