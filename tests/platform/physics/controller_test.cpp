#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/app/player_settings.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

using namespace bz;

class ControllerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    load("Course");
    player = obj("Player");
    cc = player->getComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    steps(5);
  }
  void walk(float h, float v, float seconds) {
    Input::setAxis("Horizontal", Input::Source::Driver, h);
    Input::setAxis("Vertical", Input::Source::Driver, v);
    steps(int(seconds / 0.02f));
    Input::setAxis("Horizontal", Input::Source::Driver, 0);
    Input::setAxis("Vertical", Input::Source::Driver, 0);
  }
  Vec3 pos() const { return player->transform().position(); }
  GameObject* player = nullptr;
  CharacterController* cc = nullptr;
};

TEST_F(ControllerTest, StandsOnTheGroundAndWalksAtItsSpeed) {
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(pos().y, 0.0f, 0.03f);
  walk(0, 1, 1.0f);
  EXPECT_NEAR(pos().z, 3.0f, 0.1f);
  EXPECT_NEAR(pos().x, 0.0f, 1e-3f);
  EXPECT_NEAR(pos().y, 0.0f, 0.03f);
}

TEST_F(ControllerTest, AWallStopsItAndItSlidesAlongTheWall) {
  walk(0, 1, 3.0f);   // 9 m of walking against a wall 4.85 m ahead
  const float stop = 4.85f - cc->radius;
  EXPECT_LE(pos().z, stop + 1e-3f);
  EXPECT_GT(pos().z, stop - 0.1f);
  // Pushing diagonally into it moves along it, never into it.
  float x0 = pos().x;
  walk(1, 1, 0.5f);
  EXPECT_GT(pos().x, x0 + 0.5f);
  EXPECT_LE(pos().z, stop + 1e-3f);
}

TEST_F(ControllerTest, ClimbsStairsButNotALedgeTallerThanItsStep) {
  cc->teleport(Vec3(10, 0, -1));
  walk(0, 1, 2.5f);
  EXPECT_GT(pos().z, 3.0f);
  EXPECT_NEAR(pos().y, 0.8f, 0.05f);
  EXPECT_TRUE(cc->isGrounded());
  // And back down, on the steps all the way (no falling off each one).
  int airborne = 0;
  Input::setAxis("Vertical", Input::Source::Driver, -1);
  for (int i = 0; i < 100; ++i) {
    steps(1);
    airborne += !cc->isGrounded();
  }
  Input::setAxis("Vertical", Input::Source::Driver, 0);
  EXPECT_LT(pos().z, 0.5f);
  EXPECT_NEAR(pos().y, 0.0f, 0.03f);
  EXPECT_LE(airborne, 3);

  cc->teleport(Vec3(-10, 0, 0));
  walk(0, 1, 2.0f);
  EXPECT_LT(pos().z, 1.5f - cc->radius + 1e-3f);
  EXPECT_NEAR(pos().y, 0.0f, 0.05f);
}

TEST_F(ControllerTest, AClosedDoorBlocksTheWayAndAnOpenOnePassesIt) {
  cc->teleport(Vec3(0, 0, -3));
  walk(0, -1, 2.0f);
  EXPECT_GE(pos().z, -5.95f + cc->radius - 1e-3f);
  obj("DoorFrame/Door")->getComponent<BoxCollider>()->setEnabled(false);
  walk(0, -1, 1.5f);
  EXPECT_LT(pos().z, -7.0f);
}

TEST_F(ControllerTest, FallsUnderGravityAfterATeleport) {
  cc->teleport(Vec3(5, 3, 5));
  EXPECT_EQ(pos(), Vec3(5, 3, 5));
  steps(3);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_LT(pos().y, 3.0f);
  steps(60);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(pos().y, 0.0f, 0.03f);
  EXPECT_NEAR(pos().x, 5.0f, 1e-3f);
}

TEST_F(ControllerTest, LookAxisTurnsTheBodyAndTiltsTheCameraWithinTheClamp) {
  Transform* cam = &obj("Player/MainCamera")->transform();
  EXPECT_EQ(cc->cameraPivot(), cam);
  cc->lookAxis = Vec2(10, 0);   // 10 × 0.2 = 2 degrees a frame
  frames(5);
  EXPECT_NEAR(cc->yaw(), 10.0f, 1e-3f);
  EXPECT_NEAR(cc->pitch(), 0.0f, 1e-3f);
  cc->lookAxis = Vec2(0, 50);   // 10 degrees up a frame
  frames(3);
  EXPECT_NEAR(cc->pitch(), 30.0f, 1e-3f);
  EXPECT_GT(cam->forward().y, 0.45f);
  frames(10);
  EXPECT_NEAR(cc->pitch(), cc->maximumPitch, 1e-3f);
  cc->lookAxis = Vec2(0, -1000);
  frames(1);
  EXPECT_NEAR(cc->pitch(), cc->minimumPitch, 1e-3f);
  EXPECT_LT(cam->forward().y, -0.9f);
  // The body only yaws: walking goes where it faces, level.
  cc->lookAxis = Vec2(0, 0);
  cc->setYaw(90);
  walk(0, 1, 1.0f);
  EXPECT_NEAR(pos().x, 3.0f, 0.1f);
  EXPECT_NEAR(pos().z, 0.0f, 0.02f);
}

// The player's look sensitivity multiplies the turn of the game's look axis and of the
// desktop's looks alike, and inverted look tilts the other way.
TEST_F(ControllerTest, PlayersSensitivityAndInversionShapeEveryLook) {
  struct Case { const char* name; float sx, sy; bool invert; Vec2 lookAxis, mouse; float yaw, pitch; };
  const Case cases[] = {
      {"defaults", 1, 1, false, {10, 5}, {0, 0}, 2.0f, 1.0f},
      {"faster sideways", 2.5f, 1, false, {10, 5}, {0, 0}, 5.0f, 1.0f},
      {"slower up and down", 1, 0.5f, false, {10, 5}, {0, 0}, 2.0f, 0.5f},
      {"inverted", 1, 1, true, {10, 5}, {0, 0}, 2.0f, -1.0f},
      {"mouse, in degrees", 1, 1, false, {0, 0}, {3, -2}, 3.0f, -2.0f},
      {"mouse, faster and inverted", 2, 2, true, {0, 0}, {3, -2}, 6.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerSettings p;
    p.lookSensitivityX = c.sx;
    p.lookSensitivityY = c.sy;
    p.invertLook = c.invert;
    PlayerSettings::set(p);
    cc->setYaw(0);
    cc->setPitch(0);
    cc->lookAxis = c.lookAxis;
    Input::setAxis("Mouse X", Input::Source::Keyboard, c.mouse.x);
    Input::setAxis("Mouse Y", Input::Source::Keyboard, c.mouse.y);
    frames(1);
    EXPECT_NEAR(cc->yaw(), c.yaw, 1e-3f);
    EXPECT_NEAR(cc->pitch(), c.pitch, 1e-3f);
  }
  // Seated in the car the body reads no input: the mouse leaves it alone.
  cc->readInput = false;
  cc->lookAxis = Vec2(0, 0);
  cc->setYaw(0);
  frames(1);
  EXPECT_NEAR(cc->yaw(), 0.0f, 1e-3f);
  Input::setAxis("Mouse X", Input::Source::Keyboard, 0);
  Input::setAxis("Mouse Y", Input::Source::Keyboard, 0);
}

TEST_F(ControllerTest, WalksUpATriangleMeshRampThatRaysAlsoHit) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(20, 5, 1.5f), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject, obj("Ramp"));
  EXPECT_NEAR(hit.point.y, 0.55f, 0.01f);
  EXPECT_GT(hit.normal.y, 0.9f);
  ASSERT_TRUE(Physics::raycast(Vec3(20, 5, 4), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 1.1f, 0.01f);
  auto near = [&](Vec3 c, float r) {
    for (Collider* col : Physics::overlapSphere(c, r))
      if (col->gameObject() == obj("Ramp")) return true;
    return false;
  };
  EXPECT_TRUE(near(Vec3(20, 0.8f, 1.5f), 0.3f));    // just above the slope
  EXPECT_FALSE(near(Vec3(20, 1.5f, 1.5f), 0.3f));   // a metre clear of it

  cc->teleport(Vec3(20, 0, -1));
  walk(0, 1, 1.7f);
  EXPECT_GT(pos().z, 3.3f);
  EXPECT_NEAR(pos().y, 1.1f, 0.05f);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(ControllerTest, WalkingThroughATriggerVolumeReportsEnterAndExitOnBothSides) {
  cc->teleport(Vec3(-5, 0, -6));
  walk(0, 1, 2.0f);
  EXPECT_GT(pos().z, -1.0f);
  for (const char* e : {"Puddle:Enter:Player", "Puddle:Exit:Player", "Player:Enter:Puddle", "Player:Exit:Puddle"})
    EXPECT_EQ(count(e), 1) << e;
  EXPECT_GT(count("Puddle:Stay:Player"), 5);
}

TEST_F(ControllerTest, SlopesSteeperThanTheLimitCannotBeWalkedUp) {
  cc->teleport(Vec3(-20, 0, 0));
  walk(0, 1, 2.0f);
  EXPECT_LT(pos().y, 0.5f);
  EXPECT_LT(pos().z, 1.6f);
}

TEST_F(ControllerTest, SomethingThatAppearsInsideTheCapsulePushesItOut) {
  // A door swung shut into the player, as far as the capsule is concerned.
  cc->teleport(Vec3(-15.3f, 0, -10));
  steps(2);
  obj("Crusher")->setActive(true);
  steps(10);
  float gap = std::abs(pos().x - (-15.0f)) - 0.5f - cc->radius;
  EXPECT_GE(gap, -0.01f) << "still inside at x " << pos().x;
  EXPECT_NEAR(pos().y, 0.0f, 0.05f);
}

// Two wall pieces meeting in an L, as the house's outer corners are built: the body slides
// north along the east piece, round the north piece's end and on west along it. At the end the
// contact turns to face the move sideways; it must keep going rather than stop on the edge.
TEST_F(ControllerTest, SlidesRoundTheEndOfAWallAndKeepsItsSpeed) {
  auto box = [](const char* name, Vec3 c, Vec3 s) {
    GameObject* o = World::get().createObject(name, nullptr);
    o->transform().setPosition(c);
    o->addComponent<BoxCollider>()->size = s;
  };
  box("EastPiece", Vec3(11.9f, 1.5f, 11.0f), Vec3(0.2f, 3, 6));      // x 11.8..12, z 8..14
  box("NorthPiece", Vec3(6.275f, 1.5f, 14.1f), Vec3(11.45f, 3, 0.2f));   // x 0.55..12, z 14..14.2
  // The game's body.
  cc->radius = 0.25f;
  cc->height = 1.75f;
  cc->center = Vec3(0, 0.875f, 0);
  cc->stepOffset = 0.3f;
  cc->walkSpeed = 2.4f;
  steps(1);
  const float speed = cc->walkSpeed;
  for (float north : {0.25f, 0.3f, 0.4f, 0.5f, 0.75f, 1.0f}) {
    SCOPED_TRACE(north);
    cc->teleport(Vec3(12.3f, 0, 13.7f), 0);
    steps(5);
    Input::setAxis("Horizontal", Input::Source::Driver, -1);
    Input::setAxis("Vertical", Input::Source::Driver, north);
    steps(75);
    Vec3 before = pos();
    steps(15);
    Input::setAxis("Horizontal", Input::Source::Driver, 0);
    Input::setAxis("Vertical", Input::Source::Driver, 0);
    // Round the corner and clear of the north piece...
    EXPECT_LT(pos().x, 11.9f);
    EXPECT_GE(pos().z, 14.2f + cc->radius - 1e-3f);
    // ...and walking on at the speed the stick asks for (it is no longer against anything).
    float asked = speed * std::min(1.0f, glm::length(Vec2(1, north)));
    EXPECT_GT(glm::length(pos() - before) / 0.3f, 0.9f * asked);
  }
}

// Pushed at 15 m/s (0.3 m a step, more than either is thick) diagonally into the end of a wall
// and into a shut door, the body stays on its own side.
TEST_F(ControllerTest, AFastDiagonalPushNeverPassesAWallsEndOrAShutDoor) {
  cc->walkSpeed = 15.0f;
  struct Case { const char* name; Vec3 start; float yaw; float planeZ; bool south; };
  const Case cases[] = {
      {"the north wall's east end", Vec3(3.3f, 0, 4.0f), -30.0f, 4.85f, true},
      {"the north wall's west end", Vec3(-3.3f, 0, 4.0f), 30.0f, 4.85f, true},
      {"the shut door, from the north", Vec3(-0.6f, 0, -5.0f), 150.0f, -5.95f, false},
      {"the shut door, from the south", Vec3(0.6f, 0, -7.0f), -30.0f, -6.05f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cc->teleport(c.start, c.yaw);
    steps(3);
    Input::setAxis("Vertical", Input::Source::Driver, 1);
    for (int i = 0; i < 25; ++i) {
      steps(1);
      // The front of the capsule never goes past the face it was pushed against.
      if (std::abs(pos().x) < (c.planeZ > 0 ? 3.0f : 0.5f) + 1e-3f) {
        if (c.south) EXPECT_LE(pos().z, c.planeZ - cc->radius + 2e-3f) << "step " << i;
        else EXPECT_GE(pos().z, c.planeZ + cc->radius - 2e-3f) << "step " << i;
      }
    }
    Input::setAxis("Vertical", Input::Source::Driver, 0);
    if (c.south) EXPECT_LT(pos().z, c.planeZ);
    else EXPECT_GT(pos().z, c.planeZ);
  }
}

// The same corner from touching it: a body stopped against the wall's rounded end (a box's
// vertical edges are rounded off by its collision margin, 4 cm here) and walking on along the
// edge, tangent to it, as the slide leaves it, must go on at its full speed. A sweep that starts
// in touch reports the edge at once; it only grazes it and must not stop the body.
TEST_F(ControllerTest, FromTouchingAWallsEndItWalksOnRoundIt) {
  GameObject* wall = World::get().createObject("NorthPiece", nullptr);
  wall->transform().setPosition(Vec3(6.275f, 1.5f, 14.1f));
  wall->addComponent<BoxCollider>()->size = Vec3(11.45f, 3, 0.2f);   // its east end at x 12, z 14..14.2
  cc->radius = 0.25f;
  cc->height = 1.75f;
  cc->center = Vec3(0, 0.875f, 0);
  cc->walkSpeed = 2.4f;
  steps(1);
  const Vec3 edge(12.0f - 0.04f, 0, 14.2f - 0.04f);   // centre of the rounded edge
  const float reach = cc->radius + 0.04f;
  for (float gap : {0.0002f, 0.0005f, 0.001f}) {
    for (float round : {10.0f, 20.0f, 30.0f, 45.0f, 60.0f, 75.0f, 85.0f}) {   // degrees round from the east face
      SCOPED_TRACE(testing::Message() << "gap " << gap << " at " << round << " degrees");
      float a = glm::radians(round);
      Vec3 at = edge + (reach + gap) * Vec3(std::cos(a), 0, std::sin(a));
      cc->teleport(Vec3(at.x, 0.02f, at.z), -round);   // facing along the edge, towards the north face
      steps(1);
      Vec3 start = pos();
      Input::setAxis("Vertical", Input::Source::Driver, 1);
      steps(10);
      Input::setAxis("Vertical", Input::Source::Driver, 0);
      EXPECT_GT(glm::length(pos() - start), 0.9f * cc->walkSpeed * 0.2f);
      // Never into the wall's end.
      Vec3 d = pos() - edge;
      d.y = 0;
      EXPECT_GE(glm::length(d), reach - 1e-3f);
    }
  }
}
