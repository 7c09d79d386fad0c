#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "enemies/EnemyScript.h"
#include "enemies/FieldOfView.h"
#include "enemies/cross_.h"
#include "interaction/PlayerHealthScript.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/core/world_fixture.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"
#include "state/GameManager.h"

// The layer the player's sight target sits on in the game-play scene.
inline constexpr int kSightLayer = 8;

// A headless world with a data folder and a navigation cache of its own, the enemies' shared
// flags cleared, the medium difficulty and a fixed seed.
class EnemyTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    char tmpl[] = "/tmp/belzora-enemies-XXXXXX";
    dir_ = mkdtemp(tmpl);
    bz::App::setPersistentDataPath(dir_);
    bz::Prefs::open(dir_);
    bz::NavMesh::setCacheDirectory(dir_ + "/navcache");
    bz::Time::setFixedDeltaTime(0.02f);
    bz::Random::seed(7);
    GameManager::currentSelectedDifficultyLevel = DifficultyLevel::MEDIUM;
    EnemyScript::ObjectHitonGroundCheck = false;
    EnemyScript::BelzoraRestart = false;
    cross_::crossOn = false;
  }
  void TearDown() override {
    WorldTest::TearDown();
    bz::NavMesh::clear();
    bz::NavMesh::setCacheDirectory("");
    cross_::crossOn = false;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static bz::GameObject* make(const char* name, bz::Vec3 pos, bz::GameObject* parent = nullptr) {
    bz::GameObject* o = bz::World::get().createObject(name, parent ? &parent->transform() : nullptr);
    o->transform().setPosition(pos);
    return o;
  }
  // A solid box (walls, doors, furniture), on the default layer like the house.
  static bz::GameObject* box(const char* name, bz::Vec3 centre, bz::Vec3 size, bz::GameObject* parent = nullptr) {
    bz::GameObject* o = make(name, centre, parent);
    o->addComponent<bz::BoxCollider>()->size = size;
    return o;
  }
  // A walkable floor marked for the bake, centred on the origin.
  bz::GameObject* floor(float w = 24, float d = 24) {
    house_ = make("House", {0, 0, 0});
    house_->addComponent<bz::NavMeshSource>();
    bz::GameObject* f = box("Floor", {0, -0.1f, 0}, {w, 0.2f, d}, house_);
    f->tag = "Floor";
    return f;
  }
  bz::GameObject* wall(const char* name, bz::Vec3 centre, bz::Vec3 size) { return box(name, centre, size, house_); }
  void bake() {
    bz::NavMeshBuildSettings s;
    s.cellSize = 0.1f;
    s.cellHeight = 0.05f;
    ASSERT_TRUE(bz::NavMesh::bake(s));
  }
  static bz::GameObject* waypoint(const char* name, bz::Vec3 pos) {
    bz::GameObject* o = make(name, pos);
    o->tag = "WayPoint";
    return o;
  }
  // The player: a solid body on the default layer and, at chest height, the sight target on
  // its own layer; with the health component that holds the noise-source slot.
  bz::GameObject* player(bz::Vec3 pos) {
    bz::GameObject* p = make("Player", pos);
    p->tag = "Player";
    auto* body = p->addComponent<bz::CapsuleCollider>();
    body->radius = 0.25f;
    body->height = 1.75f;
    body->center = {0, 0.875f, 0};
    bz::GameObject* eye = make("SightTarget", pos + bz::Vec3(0, 1.2f, 0), p);
    eye->layer = kSightLayer;
    auto* s = eye->addComponent<bz::SphereCollider>();
    s->radius = 0.2f;
    s->isTrigger = true;
    health_ = p->addComponent<PlayerHealthScript>();
    player_ = p;
    return p;
  }
  // An enemy rig as the scenes build it: agent, animator, heartbeat source, the trigger volume
  // that meets bullets and noise makers, and the eye with its sight.
  EnemyScript* enemy(bz::Vec3 pos, float yaw = 0, const char* name = "Belzora", const char* tag = "Enemy") {
    bz::GameObject* e = bz::World::get().createDetached(name);
    e->tag = tag;
    e->transform().setPosition(pos);
    e->transform().setEulerAngles({0, yaw, 0});
    for (const char* part : {"Torso", "LegL", "LegR"}) make(part, pos, e);
    bz::GameObject* torso = e->transform().find("Torso")->gameObject();
    for (const char* part : {"Head", "ArmL", "ArmR"}) make(part, pos, torso);
    auto* agent = e->addComponent<bz::NavMeshAgent>();
    agent->radius = 0.3f;
    agent->height = 1.7f;
    agent->angularSpeed = 720;
    agent->acceleration = 20;
    auto* an = e->addComponent<bz::Animator>();
    an->controller = "enemy";
    auto* src = e->addComponent<bz::AudioSource>();
    src->clip = bz::Assets::find<bz::AudioClip>("heartbeat");
    auto* vol = e->addComponent<bz::CapsuleCollider>();
    vol->isTrigger = true;
    vol->radius = 0.4f;
    vol->height = 1.7f;
    vol->center = {0, 0.85f, 0};
    auto* es = e->addComponent<EnemyScript>();
    es->anim = an;
    es->Agent = agent;
    es->PlayerTarget = player_;
    es->other = player_ ? &player_->transform() : nullptr;
    es->NormalWalk = 1.0f;
    es->NormalRun = 2.0f;
    es->HardWalk = 1.5f;
    es->HardRun = 3.0f;
    bz::GameObject* eye = bz::World::get().createDetached("Eye");
    eye->transform().setParent(&e->transform(), false);
    eye->transform().setLocalPosition({0, 1.55f, 0.1f});
    auto* fov = eye->addComponent<FieldOfView>();
    fov->enemyScript = es;
    fov->viewRadius = 9.5f;   // inside the give-up distance, as the scenes set it
    fov->viewAngle = 110;
    fov->targetMask = 1u << kSightLayer;
    fov->obstacleMask = 1u << bz::kLayerDefault;
    bz::World::get().activateNew(e);
    return es;
  }
  static FieldOfView* sight(EnemyScript* e) { return e->gameObject()->getComponentInChildren<FieldOfView>(); }
  static bz::Vec3 pos(const bz::GameObject* o) { return o->transform().position(); }
  static bz::Vec3 pos(const bz::Component* c) { return c->transform()->position(); }
  static float flat(bz::Vec3 a, bz::Vec3 b) { return glm::length(bz::Vec2(a.x - b.x, a.z - b.z)); }
  static void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }
  // The pose booleans that are set, joined with "+" ("Walk", "Walk+Idle").
  static std::string pose(const EnemyScript* e) {
    std::string p;
    for (const char* b : {"Walk", "Idle", "Attack", "Run", "StandIdle"})
      if (e->anim->getBool(b)) p += (p.empty() ? "" : "+") + std::string(b);
    return p;
  }
  // Puts the player `d` straight ahead (+z) of the enemy, at her height, so distances are exact.
  void playerAhead(const EnemyScript* e, float d) {
    player_->transform().setPosition(pos(e) + bz::Vec3(0, 0, d));
    bz::Physics::syncTransforms();
  }

  std::string dir_;
  bz::GameObject* house_ = nullptr;
  bz::GameObject* player_ = nullptr;
  PlayerHealthScript* health_ = nullptr;
};
