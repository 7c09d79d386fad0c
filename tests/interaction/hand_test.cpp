/*
 * Follows an item through the hand: seen by the ray, picked up, carried, dropped and offered
 * again, along with the window moves and the lifetime of the static instance. ValueCheck carries
 * the item's code from the ray to the pick function and is held while something is carried, then
 * returns to zero on a drop. Tests run a frame after placing an object, because the pick function
 * depends on what the ray has already found.
 */
#include <gtest/gtest.h>

#include "interaction_fixture.h"
#include "platform/physics/character_controller.h"

using namespace bz;

namespace {

using HandTest = InteractionTest;

TEST_F(HandTest, PickUpCarriesTheItemInFrontOfTheCameraAndKeepsItsCode) {
  frames(1);
  GameObject* key = item("OldLockKey", 1.5f, "OldKey");
  place("Untagged", 6.0f, "Wall");   // behind it, for the ray once the key is in the hand
  frames(1);
  ASSERT_EQ(d->ValueCheck, DetectObjectThroughRayCast::kOldLockKey);
  d->PickObjectFunction();
  EXPECT_EQ(d->Hand, key);
  EXPECT_EQ(key->transform().parent(), &d->PickObjectLocation->transform());
  EXPECT_LT(distance(key->transform().position(), d->PickObjectLocation->transform().position()), 1e-5f);
  auto* body = key->getComponent<Rigidbody>();
  // A kinematic body without collisions follows its parent instead of the physics step, and lets
  // the ray pass through to what lies behind.
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->detectCollisions);
  EXPECT_FALSE(d->ObjectInHandCheck);
  EXPECT_TRUE(d->beingCarried);
  EXPECT_EQ(d->ObjectName->text, "OldKey");
  EXPECT_TRUE(d->PickUpSound->isPlaying());
  frames(1);
  EXPECT_FALSE(shown(d->PickButton));
  EXPECT_TRUE(shown(d->DropButton));

  // Looking at another item while carrying: not offered, the code stays the key's.
  place("Card", 1.2f, "Card");
  frames(2);
  EXPECT_EQ(d->ValueCheck, DetectObjectThroughRayCast::kOldLockKey);
  EXPECT_FALSE(shown(d->PickButton));
  EXPECT_EQ(d->Hand, key);

  // The item moves with the camera.
  player->transform().setPosition(Vec3(3, 0, 0));
  // No frame runs between the move and this check: parenting alone has to carry the item along.
  EXPECT_LT(distance(key->transform().position(), d->PickObjectLocation->transform().position()), 1e-5f);
}

TEST_F(HandTest, DropReleasesAtTheDropPointAndEmptiesTheHand) {
  frames(1);
  GameObject* box = item("Pickable", 1.5f, "Vase");
  // item() switches gravity off so boxes stay in view; this one has to fall.
  box->getComponent<Rigidbody>()->useGravity = true;
  GameObject* floor = make("Floor");
  floor->transform().setPosition(Vec3(0, -0.05f, 0));
  floor->addComponent<BoxCollider>()->size = Vec3(10, 0.1f, 10);
  frames(1);
  d->PickObjectFunction();
  frames(1);
  const Quat carried = box->transform().rotation();
  d->DropObjectFunction();
  EXPECT_EQ(d->ValueCheck, 0);
  EXPECT_EQ(box->transform().parent(), nullptr);
  EXPECT_LT(distance(box->transform().position(), d->ObjectDropPosition->transform().position()), 1e-5f);
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1
  // and its absolute value is compared.
  EXPECT_LT(std::fabs(std::fabs(glm::dot(box->transform().rotation(), carried)) - 1.0f), 1e-5f);
  auto* body = box->getComponent<Rigidbody>();
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->detectCollisions);
  EXPECT_TRUE(d->ObjectInHandCheck);
  EXPECT_FALSE(d->beingCarried);
  EXPECT_EQ(d->ObjectName->text, "");
  frames(90);
  // The collider sits 1.35 or more above the box's origin, so the floor cannot stop the origin
  // before it passes 1.0 on its way down from 1.1.
  EXPECT_LT(box->transform().position().y, 1.0f);   // it fell from the drop point
}

TEST_F(HandTest, DrinkAndPistolBringTheirButtonsWhichAnyDropTakesAway) {
  // A pointer to member is used because each row rebuilds the component; a plain pointer to the
  // button would belong to the previous scene.
  struct Row { const char* tag; GameObject* DetectObjectThroughRayCast::*button; };
  for (Row r : {Row{"Drink", &DetectObjectThroughRayCast::DrinkButton}, Row{"Pistol", &DetectObjectThroughRayCast::FireButton}}) {
    SCOPED_TRACE(r.tag);
    World::get().clearAll();
    build();
    frames(1);
    item(r.tag, 1.0f, r.tag);
    frames(1);
    d->PickObjectFunction();
    // No frame has run since the pick, so the button must appear within the call itself.
    EXPECT_TRUE(shown(d->*r.button));
    d->DropObjectFunction();
    EXPECT_FALSE(shown(d->FireButton));
    EXPECT_FALSE(shown(d->DrinkButton));
  }
}

TEST_F(HandTest, DroppedItemIsOfferedAgainWithItsOwnCode) {
  frames(1);
  GameObject* cutter = item("Cutter", 1.5f, "Cutter");
  // place() puts the collider 1.6 above the origin, which would leave it at 2.7 after the drop.
  // Centring it and lifting the object instead keeps the cutter in view both times.
  cutter->getComponent<BoxCollider>()->center = Vec3(0, 0, 0);
  cutter->transform().setPosition(Vec3(0, 1.6f, 1.5f));
  frames(1);
  d->PickObjectFunction();
  frames(1);
  d->DropObjectFunction();
  EXPECT_EQ(d->ValueCheck, 0);
  frames(1);   // it hangs at the drop point, 0.6 ahead at 1.1: look down at it
  // Looking 30 degrees down, the ray is at about 1.28 when it meets the near face 0.55 ahead,
  // inside the box's span of 0.85 to 1.35.
  camObj->transform().setLocalRotation(quatFromEuler(Vec3(30, 0, 0)));
  frames(1);
  ASSERT_EQ(d->hit.gameObject->name, "Cutter");
  EXPECT_EQ(d->ValueCheck, DetectObjectThroughRayCast::kCutter);
  EXPECT_TRUE(shown(d->PickButton));
  d->PickObjectFunction();
  EXPECT_EQ(d->ObjectName->text, "Cutter");
}

TEST_F(HandTest, WindowsMoveThePlayerToTheOtherSide) {
  auto* body = player->addComponent<CharacterController>();
  body->readInput = false;
  GameObject* out = make("WindowOutPoint");
  out->transform().setPositionAndRotation(Vec3(3, 0, -2), quatFromEuler(Vec3(0, 180, 0)));
  GameObject* in = make("WindowEnterPoint");
  in->transform().setPositionAndRotation(Vec3(3, 0, 1), Quat(1, 0, 0, 0));
  d->WindowOutPoint = &out->transform();
  d->WindowEnterPoint = &in->transform();
  frames(1);
  // The names cross over: entering takes the player to WindowOutPoint, and going out takes them to
  // WindowEnterPoint.
  d->WindowEnterFunction();
  EXPECT_LT(distance(player->transform().position(), Vec3(3, 0, -2)), 1e-4f);
  // The controller has its own yaw, which must take on the point's heading as well as its
  // position.
  EXPECT_NEAR(body->yaw(), 180.0f, 1e-3f);
  d->WindowOutFunction();
  EXPECT_LT(distance(player->transform().position(), Vec3(3, 0, 1)), 1e-4f);
  EXPECT_NEAR(body->yaw(), 0.0f, 1e-3f);
}

TEST_F(HandTest, ContextButtonsCallTheirOperations) {
  // Real buttons, bound by the component when it starts.
  d->PickButton->addComponent<Button>();
  d->DropButton->addComponent<Button>();
  frames(1);
  GameObject* key = item("OldLockKey", 1.5f, "OldKey");
  frames(1);
  click(d->PickButton);
  EXPECT_EQ(d->Hand, key);
  EXPECT_TRUE(d->beingCarried);
  click(d->DropButton);
  EXPECT_FALSE(d->beingCarried);
}

TEST_F(HandTest, StaticInstanceIsTheFirstToStartAndGoesWithItsScene) {
  frames(1);
  EXPECT_EQ(DetectObjectThroughRayCast::instance, d);
  GameObject* other = make("OtherPlayer");
  other->addComponent<DetectObjectThroughRayCast>();
  frames(1);
  EXPECT_EQ(DetectObjectThroughRayCast::instance, d);
  World::get().destroyImmediate(player);
  // The second component is still alive but does not take over; the slot is simply emptied.
  EXPECT_EQ(DetectObjectThroughRayCast::instance, nullptr);
}

}  // namespace
