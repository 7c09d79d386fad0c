/*
 * Turns contact callbacks into text entries in one shared list, which tests count by exact text.
 * SetUp readies the base world, sets a 0.02 s fixed step and empties the list before a test loads
 * its scene.
 */
#include "physics_fixture.h"

#include <algorithm>

#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

using namespace bz;

BZ_COMPONENT(ContactRecorder) {}

std::vector<std::string>& ContactRecorder::events() {
  static std::vector<std::string> e;
  return e;
}

void ContactRecorder::rec(const char* kind, Collider* other) {
  events().push_back(gameObject()->name + ":" + kind + ":" + other->gameObject()->name);
}

// A collision entry ends with the other object's tag, so count() must be given four parts here,
// not three.
void ContactRecorder::OnCollisionEnter(const Collision& c) {
  events().push_back(gameObject()->name + ":Collision:" + c.gameObject->name + ":" + c.gameObject->tag);
}

void PhysicsTest::SetUp() {
  WorldTest::SetUp();
  Time::setFixedDeltaTime(0.02f);
  useFixtureAssets("physics");
  ContactRecorder::events().clear();
}

void PhysicsTest::TearDown() {
  WorldTest::TearDown();
  // Cleared after the base teardown, so entries made while the world goes down are dropped too.
  ContactRecorder::events().clear();
}

GameObject* PhysicsTest::obj(const char* path) { return World::get().findByPath(path); }

int PhysicsTest::count(const std::string& event) {
  auto& e = ContactRecorder::events();
  return int(std::count(e.begin(), e.end(), event));
}

void PhysicsTest::load(const char* scene) { ASSERT_TRUE(SceneManager::loadSceneImmediate(scene)); }
