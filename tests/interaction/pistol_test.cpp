/*
 * Checks the pistol's count of six bullets, its sounds and muzzle flash, and the flight of a
 * bullet. A shot always costs a bullet, but one is placed in the world only if an enemy has been
 * looked at before. That aim outlasts the look itself, so the tests set it once through
 * lookAtEnemy and then fire.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "interaction/BulletMoveScript.h"
#include "interaction_fixture.h"
#include "platform/data/prefab.h"

using namespace bz;

namespace {

class PistolTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    bullet.name = "Bullet";
    bullet.setRoot({{"name", "Bullet"}, {"tag", "Bullet"},
                   {"components", {{{"type", "BulletMoveScript"}, {"speed", 6.0}, {"lifeTime", 3.0}}}}});
    // A pointer to a member, so the prefab outlasts the shots of the test.
    d->Bullet = &bullet;
    d->FireSound->clip = Assets::find<AudioClip>("shot");
    d->PistoEmptySound->clip = Assets::find<AudioClip>("empty_click");
    frames(1);
  }
  static int bullets() { return int(GameObject::findGameObjectsWithTag("Bullet").size()); }
  // The body is there for one scan and then removed, so it does not stand in the way later. The
  // aim it gave remains.
  void lookAtEnemy() {
    GameObject* body = place("Enemy", 8.0f, "BelzoraBody");
    frames(1);
    World::get().destroyImmediate(body);
  }
  Prefab bullet;
};

TEST_F(PistolTest, SixShotsThenOnlyTheEmptyClick) {
  lookAtEnemy();
  for (int shot = 1; shot <= 6; ++shot) {
    d->FireBulletFunction();
    EXPECT_EQ(d->Bullets, 6 - shot);
    EXPECT_TRUE(shown(d->MuzzleFlash));
    // Eight frames are about 0.13 seconds, longer than the 0.1 the flash lasts.
    frames(8);
    EXPECT_FALSE(shown(d->MuzzleFlash));
  }
  // The first bullet is 48 frames old, 0.8 of its 3 seconds, so none has expired yet.
  EXPECT_EQ(bullets(), 6);
  // Both sounds are silenced first, so that what plays afterwards comes from the seventh press.
  d->PistoEmptySound->stop();
  d->FireSound->stop();
  d->FireBulletFunction();
  EXPECT_EQ(d->Bullets, 0);
  EXPECT_TRUE(d->PistoEmptySound->isPlaying());
  EXPECT_FALSE(d->FireSound->isPlaying());
  EXPECT_FALSE(shown(d->MuzzleFlash));
  EXPECT_EQ(bullets(), 6);
}

TEST_F(PistolTest, AShotWithoutATargetUsesABulletButPlacesNone) {
  d->FireBulletFunction();
  EXPECT_EQ(d->Bullets, 5);
  EXPECT_TRUE(d->FireSound->isPlaying());
  EXPECT_TRUE(shown(d->MuzzleFlash));
  EXPECT_EQ(bullets(), 0);
}

TEST_F(PistolTest, LookingFromTheEnemyToADoorStillAims) {
  lookAtEnemy();
  place("Door", 1.0f, "Door");
  frames(1);
  d->FireBulletFunction();
  EXPECT_EQ(bullets(), 1);
}

TEST_F(PistolTest, TheFirstFlashRoutineHidesTheFlashOfAQuickSecondShot) {
  d->FireBulletFunction();
  frames(3);
  d->FireBulletFunction();
  // Seven frames after the first shot but just four after the second: the hiding can only come
  // from the first shot's routine.
  frames(4);   // 0.1 s after the first shot
  EXPECT_FALSE(shown(d->MuzzleFlash));
}

TEST_F(PistolTest, BulletHomesOnTheTargetAndIsRemovedAfterItsLifeTime) {
  d->Belzora->transform().setPosition(Vec3(0, 1, 3));
  lookAtEnemy();
  d->FireBulletFunction();
  GameObject* b = GameObject::findWithTag("Bullet");
  ASSERT_NE(b, nullptr);
  EXPECT_LT(distance(b->transform().position(), d->BulletSpawnPoint->transform().position()), 1e-5f);
  frames(10);   // 6 units a second
  const float travelled = distance(b->transform().position(), d->BulletSpawnPoint->transform().position());
  // Ten frames at 60 a second and 6 units a second make 1 unit.
  EXPECT_NEAR(travelled, 1.0f, 0.05f);
  // The target moves: the bullet follows it and stops exactly on it.
  d->Belzora->transform().setPosition(Vec3(2, 1, 3));
  // Two seconds allow 12 units of flight, far more than the way to the new position.
  frames(120);
  EXPECT_LT(distance(b->transform().position(), Vec3(2, 1, 3)), 1e-5f);
  frames(60);   // three seconds after the shot
  EXPECT_EQ(bullets(), 0);
}

}  // namespace
