/*
 * Lets physics tests advance the world by whole fixed steps and check which contacts were
 * reported. The frame length in steps() and the fixed step set in SetUp are both 0.02 s and must
 * change together.
 */
#pragma once
#include <string>
#include <vector>

#include "../core/world_fixture.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

// Writes every contact callback it receives as "Object:Kind:Other".
class ContactRecorder : public bz::Component {
 public:
  // Static, so recorders on different objects append to one list in callback order.
  static std::vector<std::string>& events();
  void OnTriggerEnter(bz::Collider* other) override { rec("Enter", other); }
  void OnTriggerStay(bz::Collider* other) override { rec("Stay", other); }
  void OnTriggerExit(bz::Collider* other) override { rec("Exit", other); }
  void OnCollisionEnter(const bz::Collision& c) override;

 private:
  void rec(const char* kind, bz::Collider* other);
};

class PhysicsTest : public WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // One frame of exactly one fixed step.
  static void steps(int n) { frames(n, 0.02f); }
  static bz::GameObject* obj(const char* path);
  static int count(const std::string& event);
  void load(const char* scene);
};
