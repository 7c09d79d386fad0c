#pragma once
// Small worlds for the intro and the endings: a baked floor, tagged volumes, characters with
// an animator, an agent and a trigger capsule, as the house scenes build them.
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "state/state_fixture.h"

class CinemaTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    bz::NavMesh::setCacheDirectory(dir() + "/navmesh_cache");
  }
  void TearDown() override {
    bz::NavMesh::clear();
    bz::NavMesh::setCacheDirectory("");
    StateTest::TearDown();
  }
  static bz::GameObject* make(const std::string& name, bz::Vec3 pos = {0, 0, 0}, bz::GameObject* parent = nullptr) {
    bz::GameObject* o = bz::World::get().createObject(name);
    if (parent) o->transform().setParent(&parent->transform(), false);
    o->transform().setPosition(pos);
    return o;
  }
  // A 40 x 40 floor around the origin, baked for agents.
  static void bakeFloor() {
    bz::GameObject* f = make("Floor", {0, -0.1f, 0});
    f->addComponent<bz::BoxCollider>()->size = bz::Vec3(40, 0.2f, 40);
    f->addComponent<bz::NavMeshSource>();
    ASSERT_TRUE(bz::NavMesh::bakeScene());
  }
  // A trigger volume with a tag, as the waypoints are.
  static bz::GameObject* volume(const std::string& tag, bz::Vec3 pos, bz::Vec3 size = {2, 2, 2}) {
    bz::GameObject* v = make(tag + "Volume", pos);
    v->tag = tag;
    auto* box = v->addComponent<bz::BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return v;
  }
  // A walking character: agent, animator on `controller`, and a trigger capsule that meets
  // the volumes.
  template <class Script>
  static Script* character(const std::string& name, bz::Vec3 pos, const char* controller = "character") {
    bz::GameObject* c = make(name, pos);
    c->setActive(false);   // put together first, so the animator starts on its controller
    auto* agent = c->addComponent<bz::NavMeshAgent>();
    agent->speed = 2.0f;
    agent->radius = 0.3f;
    auto* capsule = c->addComponent<bz::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = bz::Vec3(0, 0.9f, 0);
    capsule->isTrigger = true;
    c->addComponent<bz::Animator>()->controller = controller;
    auto* script = c->addComponent<Script>();
    c->setActive(true);
    return script;
  }
  static bz::Animator* animatorOf(bz::Component* c) { return c->gameObject()->getComponent<bz::Animator>(); }
  // The boolean parameters of an animator as a string such as "Idle Start", for table checks.
  static std::string bools(bz::Animator* a, std::initializer_list<const char*> names) {
    std::string s;
    for (const char* n : names)
      if (a->getBool(n)) s += (s.empty() ? "" : " ") + std::string(n);
    return s;
  }
  template <class F> static int framesUntil(F cond, int limit = 3000, float dt = 1.0f / 60.0f) {
    for (int i = 1; i <= limit; ++i) {
      frames(1, dt);
      if (cond()) return i;
    }
    return -1;
  }
};
