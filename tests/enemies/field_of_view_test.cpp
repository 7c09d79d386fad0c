#include <gtest/gtest.h>

#include <cmath>

#include "enemy_fixture.h"

using namespace bz;

class Sight : public EnemyTest {};

namespace {

// Where the player stands relative to her (she is at the origin looking along +z), and what
// stands between them.
struct SightCase {
  const char* name;
  float distance, bearing;   // metres, degrees from her forward
  const char* between;       // "", "wall", "door", "bed", "volume"
  bool seen;
};

const SightCase kCases[] = {
    {"in the open ahead", 6, 0, "", true},
    {"at the edge of her radius", 9.3f, 0, "", true},
    {"beyond her radius", 9.8f, 0, "", false},
    {"inside the cone's edge", 6, 54, "", true},
    {"outside the cone's edge", 6, 56, "", false},
    {"behind her", 3, 180, "", false},
    {"behind a wall", 6, 0, "wall", false},
    {"behind a closed door", 6, 0, "door", false},
    {"under a bed", 6, 0, "bed", false},
    {"a trigger volume does not hide", 6, 0, "volume", true},
};

}  // namespace

TEST_F(Sight, TheConeTheRadiusAndObstaclesDecideWhatSheSees) {
  floor();
  bake();
  for (const SightCase& c : kCases) {
    SCOPED_TRACE(c.name);
    World::get().clearAll();
    const float a = glm::radians(c.bearing);
    const Vec3 at(c.distance * std::sin(a), 0, c.distance * std::cos(a));
    player(at);
    const std::string between = c.between;
    if (between == "wall") box("Wall", {0, 1.5f, 3}, {6, 3, 0.2f});
    if (between == "door") {
      // A doorway in a wall, its door shut.
      box("WallL", {-2.0f, 1.5f, 3}, {3, 3, 0.2f});
      box("WallR", {2.0f, 1.5f, 3}, {3, 3, 0.2f});
      box("Door", {0, 1.05f, 3}, {1.0f, 2.1f, 0.07f});
    }
    if (between == "bed") {
      // Hiding under the bed: the frame and mattress over her, the sides of the bedding down.
      box("Mattress", at + Vec3(0, 0.72f, 0), {1.9f, 0.3f, 2.1f});
      box("Valance", at + Vec3(0, 0.35f, -1.05f), {1.9f, 0.5f, 0.03f});
      player_->transform().setPosition(at + Vec3(0, -0.9f, 0));   // lying low: her chest under the frame
    }
    if (between == "volume") {
      GameObject* v = box("OpenerVolume", {0, 1.0f, 3}, {2, 2, 2});
      v->getComponent<BoxCollider>()->isTrigger = true;
    }
    EnemyScript* e = enemy({0, 0, 0});
    e->Agent->isStopped = true;
    GameManager::currentSelectedDifficultyLevel = DifficultyLevel::MEDIUM;
    frames(15);   // one search, at 0.2 s
    FieldOfView* fov = sight(e);
    EXPECT_EQ(e->FollowPlayerCheck, c.seen);
    EXPECT_EQ(fov->visibleTargets.size(), c.seen ? 1u : 0u);
    if (c.seen && !fov->visibleTargets.empty()) {
      EXPECT_EQ(fov->visibleTargets[0], &player_->transform().find("SightTarget")->gameObject()->transform());
    }
  }
}

TEST_F(Sight, SheLooksEveryFifthOfASecondAndSightNeverEndsAChase) {
  floor();
  bake();
  player({0, 0, 5});
  EnemyScript* e = enemy({0, 0, 0});
  e->Agent->isStopped = true;
  frames(11);   // 0.183 s: no search yet
  EXPECT_FALSE(e->FollowPlayerCheck);
  EXPECT_TRUE(sight(e)->visibleTargets.empty());
  frames(3);
  EXPECT_TRUE(e->FollowPlayerCheck);
  // Out of sight behind a wall: the list empties at the next search, the chase stays on.
  box("Wall", {0, 1.5f, 2.5f}, {6, 3, 0.2f});
  Physics::syncTransforms();
  frames(12);
  EXPECT_TRUE(sight(e)->visibleTargets.empty());
  EXPECT_TRUE(e->FollowPlayerCheck);
}

TEST_F(Sight, DirFromAngleIsHorizontalAndAddsHerYawForLocalAngles) {
  floor();
  player({0, 0, 30});
  EnemyScript* e = enemy({0, 0, 0}, 90);
  FieldOfView* fov = sight(e);
  const Vec3 g = fov->DirFromAngle(90, true);
  EXPECT_NEAR(g.x, 1, 1e-5);
  EXPECT_NEAR(g.z, 0, 1e-5);
  const Vec3 l = fov->DirFromAngle(90, false);   // 90 + her 90
  EXPECT_NEAR(l.x, 0, 1e-5);
  EXPECT_NEAR(l.z, -1, 1e-5);
  EXPECT_FLOAT_EQ(l.y, 0);
}
