#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/core/assets.h"
#include "platform/data/prefab.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

using namespace bz;

namespace {

class ItemTemplateTest : public WorldTest {};

// Every item the hand can hold: the tag the interaction ray reads as its item code.
const struct { const char* name; const char* tag; } kItems[] = {
    {"OldKey", "OldLockKey"}, {"Handle", "HandleKey"}, {"Card", "Card"},     {"Cutter", "Cutter"},
    {"Battery", "Battery"},   {"FuelCan", "FuelCan"},  {"CarKey", "CarKey"}, {"Pistol", "Pistol"},
    {"Drink", "Drink"},       {"Vase", "Pickable"},    {"Tin", "Pickable"},  {"Book", "Pickable"},
    {"Mug", "Pickable"},      {"Candlestick", "Pickable"},
};

TEST_F(ItemTemplateTest, EveryItemIsASmallTaggedBodyThatFallsAndIsHitByTheRay) {
  GameObject* floor = World::get().createObject("Floor");
  floor->transform().setPosition(Vec3(0, -0.5f, 0));
  floor->addComponent<BoxCollider>()->size = Vec3(4, 1, 4);
  for (const auto& it : kItems) {
    SCOPED_TRACE(it.name);
    Prefab* p = Assets::find<Prefab>(it.name);
    ASSERT_NE(p, nullptr);
    GameObject* o = instantiate(*p, Vec3(0, 1.0f, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag, it.tag);
    // The collider sits on the tagged object itself, so the ray reports that object.
    auto* box = o->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger);
    for (int a = 0; a < 3; ++a) {
      EXPECT_GT(box->size[a], 0.02f);
      EXPECT_LE(box->size[a], 0.4f) << "too big to carry in the hand";
    }
    auto* rb = o->getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_TRUE(rb->useGravity);
    EXPECT_GE(o->getComponentsInChildren<MeshRenderer>().size(), 3u) << "a model of a few parts";

    // Dropped from a metre it lands and rests on the floor.
    frames(120);
    EXPECT_NEAR(o->transform().position().y, 0.0f, 0.06f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(o->transform().position().x, 2, o->transform().position().z), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject, o);
    // Carried: out of every query, and held still by whatever holds it.
    rb->detectCollisions = false;
    rb->isKinematic = true;
    frames(2);
    ASSERT_TRUE(Physics::raycast(Vec3(o->transform().position().x, 2, o->transform().position().z), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject, floor);
    destroy(o);
    frames(1);
  }
}

}  // namespace
