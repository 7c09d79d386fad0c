#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

using namespace bz;

namespace {

// Every pair must read Enter, (Stay...), Exit, Enter, ... as seen from one object.
void expectAlternating(const std::vector<std::string>& events, const std::string& self) {
  std::map<std::string, bool> inside;
  for (const std::string& e : events) {
    if (e.rfind(self + ":", 0) != 0) continue;
    auto k = e.find(':', self.size() + 1);
    std::string kind = e.substr(self.size() + 1, k - self.size() - 1), other = e.substr(k + 1);
    if (kind == "Enter") {
      EXPECT_FALSE(inside[other]) << "second enter without exit: " << e;
      inside[other] = true;
    } else if (kind == "Stay") {
      EXPECT_TRUE(inside[other]) << "stay while outside: " << e;
    } else if (kind == "Exit") {
      EXPECT_TRUE(inside[other]) << "exit without enter: " << e;
      inside[other] = false;
    }
  }
}

}  // namespace

TEST_F(PhysicsTest, TriggerReportsEnterStayExitInOrderToBothObjects) {
  load("Triggers");
  GameObject* mover = obj("Mover");
  for (int i = 0; i <= 40; ++i) {
    mover->transform().setPosition(Vec3(-5.0f + 0.25f * i, 1, 0));
    steps(1);
  }
  const auto& ev = ContactRecorder::events();
  for (const char* side : {"Zone:%:Mover", "Mover:%:Zone"}) {
    std::string s(side);
    auto name = [&](const char* kind) { return s.substr(0, s.find('%')) + kind + s.substr(s.find('%') + 1); };
    EXPECT_EQ(count(name("Enter")), 1) << side;
    EXPECT_EQ(count(name("Exit")), 1) << side;
    // Inside while |x| < 1.3: about ten steps, each reported after the entering one.
    EXPECT_GE(count(name("Stay")), 8) << side;
    auto enter = std::find(ev.begin(), ev.end(), name("Enter"));
    auto firstStay = std::find(ev.begin(), ev.end(), name("Stay"));
    auto exit = std::find(ev.begin(), ev.end(), name("Exit"));
    auto lastStay = std::find(ev.rbegin(), ev.rend(), name("Stay"));
    EXPECT_LT(enter, firstStay);
    EXPECT_LT(lastStay.base() - 1, exit);
  }
  // Two static colliders (floor and zone) never report each other.
  EXPECT_EQ(count("Zone:Enter:Floor"), 0);
  expectAlternating(ev, "Zone");
  expectAlternating(ev, "Mover");
}

TEST_F(PhysicsTest, HidingDisablingOrDestroyingInsideDeliversExit) {
  load("Triggers");
  GameObject* mover = obj("Mover");
  GameObject* zone = obj("Zone");
  mover->transform().setPosition(Vec3(0, 1, 0));
  steps(2);
  ASSERT_EQ(count("Zone:Enter:Mover"), 1);

  // Hidden: both hear the exit at once.
  mover->setActive(false);
  EXPECT_EQ(count("Zone:Exit:Mover"), 1);
  EXPECT_EQ(count("Mover:Exit:Zone"), 1);
  steps(2);
  mover->setActive(true);
  steps(2);
  EXPECT_EQ(count("Zone:Enter:Mover"), 2);

  // The zone's collider switched off: both objects are still shown, both hear it.
  zone->getComponent<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(count("Zone:Exit:Mover"), 2);
  EXPECT_EQ(count("Mover:Exit:Zone"), 2);
  int stays = count("Zone:Stay:Mover");
  steps(2);
  EXPECT_EQ(count("Zone:Stay:Mover"), stays) << "no reports while the collider is off";
  zone->getComponent<BoxCollider>()->setEnabled(true);
  steps(2);
  EXPECT_EQ(count("Zone:Enter:Mover"), 3);

  // Destroyed while inside.
  destroy(mover);
  steps(2);
  EXPECT_EQ(count("Zone:Exit:Mover"), 3);
  expectAlternating(ContactRecorder::events(), "Zone");
  expectAlternating(ContactRecorder::events(), "Mover");
}

TEST_F(PhysicsTest, CarriedBodyFollowsItsAnchorAndFallsOntoTheFloorWhenDropped) {
  load("Triggers");
  GameObject* cup = obj("Cup");
  GameObject* anchor = obj("Anchor");
  GameObject* hand = obj("Anchor/Hand");
  auto* rb = cup->getComponent<Rigidbody>();
  steps(20);
  EXPECT_NEAR(cup->transform().position().y, 0.25f, 0.03f);
  ContactRecorder::events().clear();

  // Pick up: no collisions, kinematic, parented to the hand.
  rb->detectCollisions = false;
  cup->transform().setPositionAndRotation(hand->transform().position(), hand->transform().rotation());
  cup->transform().setParent(&hand->transform());
  rb->isKinematic = true;
  steps(5);
  anchor->transform().setPosition(Vec3(-3, 1.5f, -2));
  anchor->transform().setEulerAngles(Vec3(0, 90, 0));
  steps(5);
  EXPECT_LT(glm::length(cup->transform().position() - hand->transform().position()), 1e-4f);
  EXPECT_NEAR(cup->transform().position().y, 1.5f, 1e-4f);
  RaycastHit hit;
  EXPECT_FALSE(Physics::raycast(Vec3(-2, 5, -2), Vec3(0, -1, 0), hit, 10.0f) && hit.gameObject == cup)
      << "a carried body is out of queries";

  // The simulation moves the kinematic body with its parent (a ray finds it there).
  rb->detectCollisions = true;
  steps(1);
  ASSERT_TRUE(Physics::raycast(Vec3(-2, 5, -2), Vec3(0, -1, 0), hit, 10.0f));
  EXPECT_EQ(hit.gameObject, cup);
  EXPECT_NEAR(hit.point.y, 1.75f, 0.01f);

  // Drop: handed to the simulation where it is, then falls and lands.
  cup->transform().setParent(nullptr);
  rb->isKinematic = false;
  cup->transform().setPosition(Vec3(-2, 1.2f, -2));
  steps(1);
  EXPECT_LT(cup->transform().position().y, 1.2f);
  steps(120);
  EXPECT_NEAR(cup->transform().position().y, 0.25f, 0.03f);
  EXPECT_NEAR(cup->transform().position().x, -2.0f, 0.05f);
  EXPECT_NEAR(cup->transform().position().z, -2.0f, 0.05f);
  EXPECT_EQ(count("Cup:Collision:Floor:Floor"), 1);
}

TEST_F(PhysicsTest, RayCastSkipsIgnoreRaycastLayerAndReportsTheClosestHit) {
  load("Rays");
  steps(1);
  const Vec3 eye(0, 1, 0);   // inside "Body": a ray that starts inside a collider does not hit it
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(eye, Vec3(0, 0, 2), hit));
  EXPECT_EQ(hit.gameObject, obj("Wall"));
  EXPECT_EQ(hit.transform, &obj("Wall")->transform());
  EXPECT_EQ(hit.collider, obj("Wall")->getComponent<Collider>());
  EXPECT_NEAR(hit.distance, 5.75f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 5.75f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  struct Case {
    const char* what;
    Vec3 dir;
    float maxDistance;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;   // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {"every layer sees the glass", {0, 0, 1}, Physics::kInfinity, kAllLayers, QueryTriggerInteraction::UseGlobal, "Glass", 2.9f},
      {"too short for the wall", {0, 0, 1}, 5.0f, kDefaultRaycastMask, QueryTriggerInteraction::UseGlobal, nullptr, 0},
      {"a layer bit of its own", {0, 0, -1}, Physics::kInfinity, 1u << 8, QueryTriggerInteraction::UseGlobal, "Ball", 3.5f},
      {"masked out", {0, 0, -1}, Physics::kInfinity, kDefaultRaycastMask & ~(1u << 8), QueryTriggerInteraction::UseGlobal, nullptr, 0},
      {"triggers are hit by default", {1, 0, 0}, Physics::kInfinity, kDefaultRaycastMask, QueryTriggerInteraction::UseGlobal, "Volume", 4.5f},
      {"unless told not to", {1, 0, 0}, Physics::kInfinity, kDefaultRaycastMask, QueryTriggerInteraction::Ignore, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit h;
    bool got = Physics::raycast(eye, c.dir, h, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.what << " hit " << (got ? h.gameObject->name : "");
      continue;
    }
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(h.gameObject->name, c.expected) << c.what;
    EXPECT_NEAR(h.distance, c.distance, 2e-3f) << c.what;
  }

  EXPECT_FALSE(Physics::linecast(eye, Vec3(0, 1, 5)));
  EXPECT_TRUE(Physics::linecast(eye, Vec3(0, 1, 5), kAllLayers));
  EXPECT_TRUE(Physics::linecast(eye, Vec3(0, 1, 7)));
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersTouchingItOnTheMask) {
  load("Rays");
  steps(1);
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (Collider* c : cs) n.push_back(c->gameObject()->name);
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 1, 0), 4.0f)), (std::vector<std::string>{"Ball", "Body", "Glass"}));
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 1, 0), 4.0f, 1u << 8)), (std::vector<std::string>{"Ball"}));
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 1, 0), 4.6f, kAllLayers, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Ball", "Body", "Glass"}));
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 1, 0), 4.6f)), (std::vector<std::string>{"Ball", "Body", "Glass", "Volume"}));
  // Same answer, same order, every time.
  EXPECT_EQ(Physics::overlapSphere(Vec3(0, 1, 0), 15.0f), Physics::overlapSphere(Vec3(0, 1, 0), 15.0f));
}

TEST_F(PhysicsTest, BadSizesAndBodiesWithoutCollidersAreLoggedWithTheirPathAndLeftOut) {
  load("Rays");
  steps(30);
  EXPECT_TRUE(Log::contains("BoxCollider on Broken: size (1, 0, 1) is zero or negative"));
  EXPECT_TRUE(Log::contains("SphereCollider on Broken: radius"));
  EXPECT_TRUE(Log::contains("Rigidbody on Loose has no collider"));
  EXPECT_FLOAT_EQ(obj("Loose")->transform().position().y, 5.0f);
  EXPECT_FALSE(Physics::raycast(Vec3(9, 5, 9), Vec3(0, -1, 0), 10.0f));
  // Fixing the size at run time brings the collider in.
  obj("Broken")->getComponent<BoxCollider>()->size = Vec3(1, 1, 1);
  steps(1);
  EXPECT_TRUE(Physics::raycast(Vec3(9, 5, 9), Vec3(0, -1, 0), 10.0f));
}

TEST_F(PhysicsTest, KinematicBodyReportsContactWithAStaticColliderOnce) {
  load("Triggers");
  GameObject* mover = obj("Mover");
  // Driven into the gate, as the escape car is driven into "End".
  for (int i = 0; i <= 30; ++i) {
    mover->transform().setPosition(Vec3(0, 1, -3.0f - 0.1f * i));
    steps(1);
  }
  EXPECT_EQ(count("Mover:Collision:Gate:End"), 1);
  EXPECT_EQ(count("Gate:Collision:Mover:Player"), 1);
}

TEST_F(PhysicsTest, FallingBodysOwnTriggerVolumeReportsTheFloorItLandsOn) {
  load("Triggers");
  steps(60);
  // The sensor belongs to the bottle's body: the bottle's components hear it, once.
  EXPECT_EQ(count("Bottle:Enter:Floor"), 1);
  EXPECT_EQ(count("Bottle:Exit:Floor"), 0);
  EXPECT_GT(count("Bottle:Stay:Floor"), 10);
  EXPECT_NEAR(obj("Bottle")->transform().position().y, 0.3f, 0.03f);
}

TEST_F(PhysicsTest, BodyMadeOfSeveralCollidersFallsAsOneAndKeepsTheirIdentity) {
  load("Triggers");
  steps(120);
  GameObject* chair = obj("Chair");
  GameObject* back = obj("Chair/Back");
  EXPECT_NEAR(chair->transform().position().y, 0.1f, 0.03f);
  RaycastHit hit;
  Vec3 top = back->transform().position() + Vec3(0, 3, 0);
  ASSERT_TRUE(Physics::raycast(top, Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject, back);
  EXPECT_EQ(hit.rigidbody, chair->getComponent<Rigidbody>());
  EXPECT_NEAR(hit.point.y, chair->transform().position().y + 1.1f, 0.02f);
  ASSERT_TRUE(Physics::raycast(chair->transform().position() + Vec3(0.3f, 3, 0.3f), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject, chair);

  // Moving a part within the body reshapes the body.
  back->transform().setLocalPosition(Vec3(0, 0.6f, 0.45f));
  steps(1);
  EXPECT_FALSE(Physics::raycast(top, Vec3(0, -1, 0), hit) && hit.gameObject == back);
  ASSERT_TRUE(Physics::raycast(back->transform().position() + Vec3(0, 3, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject, back);
}

// A collider moved through a wall: what it works out depends on what can hear or answer it. Two
// plain colliders (a door, a drawer, an enemy's capsule against the house) get no contact
// points at all; a trigger, a body or a falling thing touching the same wall still do.
TEST_F(PhysicsTest, OnlyPairsSomeoneHearsOrAnswersGetContactPoints) {
  struct Case {
    const char* name;
    bool trigger, kinematicBody, dynamicBody;
    bool points;
    const char* event;   // heard by the mover, "" for none
  };
  const Case cases[] = {
      {"plain", false, false, false, false, ""},
      {"trigger", true, false, false, true, "Mover:Enter:Wall"},
      {"kinematic body", false, true, false, true, "Mover:Collision:Wall:Untagged"},
      {"falling body", false, false, true, true, "Mover:Collision:Wall:Untagged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::get().clearAll();
    ContactRecorder::events().clear();
    GameObject* wall = World::get().createObject("Wall");
    wall->addComponent<BoxCollider>()->size = Vec3(4, 4, 0.2f);
    wall->addComponent<ContactRecorder>();
    GameObject* mover = World::get().createObject("Mover");
    mover->transform().setPosition(Vec3(0, 0, -3));
    auto* box = mover->addComponent<BoxCollider>();
    box->isTrigger = c.trigger;
    if (c.kinematicBody || c.dynamicBody) {
      auto* rb = mover->addComponent<Rigidbody>();
      rb->isKinematic = c.kinematicBody;
      rb->useGravity = false;
    }
    mover->addComponent<ContactRecorder>();
    steps(1);
    // Into the wall and halfway through it, moved by hand (a falling body is pushed there).
    int most = 0;
    for (int i = 0; i < 10; ++i) {
      if (!c.dynamicBody) mover->transform().setPosition(Vec3(0, 0, -3 + 0.3f * i));
      else mover->getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 15));
      steps(1);
      most = std::max(most, World::get().system<PhysicsWorld>()->lastContactPoints());
    }
    EXPECT_EQ(most > 0, c.points) << most;
    if (*c.event) EXPECT_EQ(count(c.event), 1);
    else EXPECT_TRUE(ContactRecorder::events().empty()) << ContactRecorder::events().front();
  }
}

// A trigger lying still in a shelf (an item's noise volume) is not worked out again while
// neither moves; it must still hear a stay every step, and the exit and the next enter as soon
// as either side moves, whichever it is.
TEST_F(PhysicsTest, StillTriggerKeepsReportingAndHearsEitherSideMove) {
  GameObject* shelf = World::get().createObject("Shelf");
  shelf->addComponent<BoxCollider>()->size = Vec3(2, 0.2f, 1);
  GameObject* volume = World::get().createObject("Volume");
  volume->transform().setPosition(Vec3(0, 0.1f, 0));
  volume->addComponent<SphereCollider>()->radius = 0.2f;
  volume->getComponent<SphereCollider>()->isTrigger = true;
  volume->addComponent<ContactRecorder>();
  steps(1);
  volume->transform().setPosition(Vec3(0, 0.15f, 0));   // moved once: a mover from now on
  steps(1);
  const int stays = count("Volume:Stay:Shelf");
  steps(20);
  EXPECT_EQ(count("Volume:Enter:Shelf"), 1);
  EXPECT_EQ(count("Volume:Stay:Shelf"), stays + 20);
  EXPECT_GT(World::get().system<PhysicsWorld>()->lastContactPoints(), 0);
  struct Move {
    const char* what;
    GameObject* moved;
    Vec3 to;
    const char* heard;
  };
  const Move moves[] = {
      {"the shelf taken away", shelf, Vec3(0, 3, 0), "Volume:Exit:Shelf"},
      {"the shelf put back", shelf, Vec3(0, 0, 0), "Volume:Enter:Shelf"},
      {"the volume lifted off", volume, Vec3(0, 1, 0), "Volume:Exit:Shelf"},
      {"the volume laid down again", volume, Vec3(0, 0.15f, 0), "Volume:Enter:Shelf"},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    const int before = count(m.heard);
    m.moved->transform().setPosition(m.to);
    steps(1);
    EXPECT_EQ(count(m.heard), before + 1);
    steps(5);
    EXPECT_EQ(count(m.heard), before + 1);
  }
  EXPECT_EQ(count("Volume:Stay:Shelf"), stays + 20 + 5 + 5);
  expectAlternating(ContactRecorder::events(), "Volume");
}
