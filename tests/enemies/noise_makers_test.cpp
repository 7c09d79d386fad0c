#include <gtest/gtest.h>

#include "enemies/DoorOpenWhenEnemyHitScript.h"
#include "enemies/ObjectColliderScript.h"
#include "enemies/ObjectHitGroundScript.h"
#include "enemy_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "world/DoorRotationLite.h"

using namespace bz;

class NoiseMakers : public EnemyTest {
 protected:
  // A loose object as the item templates make it: a body, its solid box, and the noise maker's
  // trigger volume around it with the impact sound.
  static ObjectHitGroundScript* loose(const char* name, Vec3 at, bool kinematic = false) {
    GameObject* o = make(name, at);
    o->tag = "Pickable";
    auto* rb = o->addComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    auto* solid = o->addComponent<BoxCollider>();
    solid->size = {0.2f, 0.3f, 0.2f};
    solid->center = {0, 0.15f, 0};
    GameObject* v = make("NoiseVolume", at, o);
    v->layer = kLayerIgnoreRaycast;
    auto* vol = v->addComponent<BoxCollider>();
    vol->isTrigger = true;
    vol->size = {0.3f, 0.4f, 0.3f};
    vol->center = {0, 0.15f, 0};
    auto* snd = o->addComponent<AudioSource>();
    snd->clip = Assets::find<AudioClip>("drop_thud");
    auto* n = o->addComponent<ObjectHitGroundScript>();
    n->Sound = snd;
    return n;
  }
  // Something that moves like an enemy's trigger volume, moved by hand.
  static GameObject* enemyVolume(const char* tag, Vec3 at) {
    GameObject* e = make(tag, at);
    e->tag = tag;
    auto* c = e->addComponent<CapsuleCollider>();
    c->isTrigger = true;
    c->radius = 0.4f;
    c->height = 1.7f;
    c->center = {0, 0.85f, 0};
    return e;
  }
  static void glide(GameObject* o, Vec3 to, float seconds) {
    const Vec3 from = o->transform().position();
    const int n = int(seconds * 60);
    for (int i = 1; i <= n; ++i) {
      o->transform().setPosition(glm::mix(from, to, float(i) / float(n)));
      frames(1);
    }
  }
};

TEST_F(NoiseMakers, ALandingOnTheFloorIsHeardALandingElsewhereIsNot) {
  floor();
  GameObject* table = box("Table", {3, 0.4f, 0}, {1.2f, 0.8f, 0.8f});
  (void)table;
  player({-5, 0, -5});
  frames(2);
  ObjectHitGroundScript* onTable = loose("Mug", {3, 1.3f, 0});
  seconds(1.5f);
  EXPECT_FALSE(EnemyScript::ObjectHitonGroundCheck) << "the table is not tagged \"Floor\"";
  EXPECT_EQ(health_->NoiseSource, nullptr);
  EXPECT_FALSE(onTable->Sound->isPlaying());

  ObjectHitGroundScript* vase = loose("Vase", {0, 1.1f, 0});
  seconds(1.5f);
  EXPECT_TRUE(EnemyScript::ObjectHitonGroundCheck);
  EXPECT_EQ(health_->NoiseSource, vase->gameObject());
  EXPECT_TRUE(Log::contains("This Vase"));
  EXPECT_GT(vase->Sound->playSerial_, 0u);

  // A second drop: the enemy heads for the latest.
  ObjectHitGroundScript* book = loose("Book", {-2, 1.1f, 1});
  seconds(1.5f);
  EXPECT_EQ(health_->NoiseSource, book->gameObject());

  // Carried (out of physics, held by the hand) it brushes the floor in silence.
  EnemyScript::ObjectHitonGroundCheck = false;
  auto* rb = vase->gameObject()->getComponent<Rigidbody>();
  rb->detectCollisions = false;
  rb->isKinematic = true;
  vase->gameObject()->transform().setPosition({1, 1.2f, 0});
  seconds(0.5f);
  vase->gameObject()->transform().setPosition({1, 0.02f, 0});
  seconds(0.5f);
  EXPECT_FALSE(EnemyScript::ObjectHitonGroundCheck);
  EXPECT_EQ(health_->NoiseSource, book->gameObject());
}

TEST_F(NoiseMakers, AnObjectSetDownOnTheFloorIsNotHeard) {
  // As the level places its items: resting on the floor from the start, or a few centimetres
  // above it. Neither has landed, so neither calls her.
  floor();
  player({-5, 0, -5});
  frames(2);
  ObjectHitGroundScript* resting = loose("Tin", {0, 0.0f, 0});
  ObjectHitGroundScript* justAbove = loose("Mug", {2, 0.01f, 0});
  seconds(1.5f);
  EXPECT_FALSE(EnemyScript::ObjectHitonGroundCheck);
  EXPECT_EQ(health_->NoiseSource, nullptr);
  EXPECT_FALSE(resting->Sound->isPlaying());
  EXPECT_FALSE(justAbove->Sound->isPlaying());
}

TEST_F(NoiseMakers, AnEnemysContactEndsTheSearchAndResetsHerPatrolOnEitherEnemy) {
  for (const char* tag : {"Enemy", "Enemy1"}) {
    SCOPED_TRACE(tag);
    World::get().clearAll();
    floor();
    bake();
    waypoint("WayPointA", {-6, 0, -6});
    waypoint("WayPointB", {6, 0, -6});
    player({40, 0, 40});
    ObjectHitGroundScript* tin = loose("Tin", {2, 0.3f, 2});
    seconds(1);   // it has landed and come to rest
    // Standing still (practice speeds), so no arrival of her own chooses a waypoint.
    GameManager::currentSelectedDifficultyLevel = DifficultyLevel::PRACTICE;
    EnemyScript* belzora = enemy({-8, 0, 8});
    seconds(0.5f);
    const int before = belzora->value;
    EnemyScript::ObjectHitonGroundCheck = true;
    GameObject* e = enemyVolume(tag, {5, 0, 2});
    frames(1);
    glide(e, {2, 0, 2}, 0.5f);
    EXPECT_FALSE(EnemyScript::ObjectHitonGroundCheck);
    seconds(6.4f);
    EXPECT_EQ(belzora->value, before);
    seconds(0.7f);
    EXPECT_NE(belzora->value, before) << "the first enemy component walks on 7 s after the contact";
    EXPECT_EQ(pose(belzora), "Walk");
    (void)tin;
  }
}

TEST_F(NoiseMakers, BrushingPastAStandingPropKnocksItDownAndItsLandingIsHeard) {
  floor();
  box("Shelf", {2, 0.45f, 0}, {0.6f, 0.9f, 0.5f});
  player({-4, 0, 0});
  ObjectHitGroundScript* vase = loose("Vase", {2.45f, 0.9f, 0}, true);
  GameObject* v = vase->gameObject();
  GameObject* brush = make("BrushVolume", {2.45f, 1.0f, 0}, v);
  auto* bv = brush->addComponent<BoxCollider>();
  bv->isTrigger = true;
  bv->size = {0.8f, 0.8f, 0.8f};
  auto* knock = brush->addComponent<ObjectColliderScript>();
  knock->rb = v->getComponent<Rigidbody>();
  seconds(1);
  EXPECT_NEAR(pos(v).y, 0.9f, 1e-3f) << "kinematic: it stands";
  // The player's trigger volume.
  GameObject* walker = make("PlayerTrigger", {0, 0.9f, 0});
  walker->tag = "Player";
  auto* pc = walker->addComponent<CapsuleCollider>();
  pc->isTrigger = true;
  pc->radius = 0.4f;
  pc->height = 1.8f;
  glide(walker, {1.9f, 0.9f, 0.3f}, 1.0f);
  EXPECT_FALSE(knock->rb->isKinematic);
  // Off the shelf's edge it falls to the floor.
  knock->rb->addForce({2, 0, 0}, ForceMode::VelocityChange);
  seconds(2);
  EXPECT_LT(pos(v).y, 0.3f);
  EXPECT_TRUE(EnemyScript::ObjectHitonGroundCheck);
  EXPECT_EQ(health_->NoiseSource, v);
}

class DoorOpeners : public NoiseMakers {
 protected:
  // A room door hinged at the origin, its leaf along +x, and the opener volume across the
  // doorway (1.5 m each side of the wall).
  void SetUp() override {
    NoiseMakers::SetUp();
    GameObject* d = make("Door", {0, 0, 0});
    door = d->addComponent<DoorRotationLite>();
    door->PivotPosition = PositionOfPivot::CorrectlyPositioned;
    auto* c = d->addComponent<BoxCollider>();
    c->size = {1.0f, 2.1f, 0.07f};
    c->center = {0.5f, 1.05f, 0};
    GameObject* v = make("DoorOpener", {0.5f, 1.1f, 0});
    v->layer = kLayerIgnoreRaycast;
    auto* vc = v->addComponent<BoxCollider>();
    vc->isTrigger = true;
    vc->size = {1.0f, 2.2f, 3.0f};
    opener = v->addComponent<DoorOpenWhenEnemyHitScript>();
    opener->Door = d;
    frames(2);
  }
  float angle() const { return opener->openAngle(); }
  DoorRotationLite* door = nullptr;
  DoorOpenWhenEnemyHitScript* opener = nullptr;
};

TEST_F(DoorOpeners, ADoorOpensForAnEnemyWalkingThroughAndShutsBehindHer) {
  GameObject* e = enemyVolume("Enemy", {0.5f, 0, -4});
  frames(1);
  EXPECT_LT(angle(), 1.0f);
  float angleAtWall = -1;
  const Vec3 from = pos(e), to = {0.5f, 0, 4};
  for (int i = 1; i <= 180; ++i) {   // 8 m in 3 s: faster than she runs
    e->transform().setPosition(glm::mix(from, to, float(i) / 180.0f));
    frames(1);
    if (angleAtWall < 0 && pos(e).z >= -0.45f) angleAtWall = angle();   // her body reaches the leaf
  }
  EXPECT_GT(angleAtWall, 85.0f) << "the door stood open when she reached it";
  seconds(1);
  EXPECT_LT(angle(), 1.0f) << "shut again behind her";
  EXPECT_EQ(opener->enemiesInside(), 0);
}

TEST_F(DoorOpeners, ADoorLeftOpenStaysOpenAndTwoEnemiesSwingItOnce) {
  // Left open by the player: walking through leaves it open.
  door->startCoroutine(door->Move());
  seconds(1);
  ASSERT_GT(angle(), 85.0f);
  GameObject* a = enemyVolume("Enemy", {0.5f, 0, -3});
  frames(1);
  glide(a, {0.5f, 0, 3}, 2.0f);
  seconds(1);
  EXPECT_GT(angle(), 85.0f);
  // Shut; both enemies walk in together, one behind the other: one swing open, one shut.
  door->startCoroutine(door->Move());
  seconds(1);
  ASSERT_LT(angle(), 1.0f);
  GameObject* b = enemyVolume("Enemy1", {0.6f, 0, 3.2f});
  frames(1);
  int swings = 0;
  bool was = door->RotationPending;
  const Vec3 fa = pos(a), fb = pos(b);
  for (int i = 1; i <= 150; ++i) {
    a->transform().setPosition(glm::mix(fa, Vec3(0.5f, 0, -3), float(i) / 150.0f));
    b->transform().setPosition(glm::mix(fb, Vec3(0.6f, 0, -3.2f), float(i) / 150.0f));
    frames(1);
    if (door->RotationPending && !was) ++swings;
    was = door->RotationPending;
    if (i == 75) EXPECT_GT(angle(), 85.0f) << "open while they pass";
  }
  seconds(1);
  EXPECT_EQ(swings, 2) << "open once, shut once";
  EXPECT_LT(angle(), 1.0f);
}

TEST_F(DoorOpeners, ADoorShutOnHerWhileSheIsInTheDoorwayOpensAgain) {
  GameObject* e = enemyVolume("Enemy", {0.5f, 0, -3});
  frames(1);
  glide(e, {0.5f, 0, -1}, 1.0f);   // she walks up and waits in the doorway
  seconds(1);
  ASSERT_GT(angle(), 85.0f);
  door->startCoroutine(door->Move());   // the player's button
  seconds(1.5f);
  EXPECT_GT(angle(), 85.0f);
  (void)e;
}
