// Physics and navigation costs on a house-sized world: about 400 static boxes, 40 loose
// bodies, 30 trigger volumes, two agents and the walking player. Figures are also reported
// as a share of the 16.7 ms frame of a 60 Hz phone, with the part spent inside Bullet and
// DetourCrowd themselves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <vector>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "bench/bench_share.h"

using namespace bz;

namespace {

constexpr float kStep = 0.02f;

struct House {
  int statics = 0, bodies = 0, triggers = 0;
  GameObject* player = nullptr;
  std::vector<NavMeshAgent*> agents;
  std::vector<Rigidbody*> loose;
};

GameObject* boxAt(Transform* parent, const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
  GameObject* o = World::get().createObject(name, parent);
  o->transform().setLocalPosition(pos);
  auto* b = o->addComponent<BoxCollider>();
  b->size = size;
  b->isTrigger = trigger;
  return o;
}

// Two storeys of 4 x 4 rooms, 6 m square, walls with doorways, furniture and stairs.
House buildHouse() {
  App::setHeadless(true);
  Log::setEcho(false);
  World::get().start(true);
  World::get().clearAll();
  Time::reset();
  Time::setFixedDeltaTime(kStep);
  Input::reset();
  NavMesh::setCacheDirectory((std::filesystem::temp_directory_path() / "bz_bench_navcache").string());

  House h;
  GameObject* root = World::get().createObject("House");
  root->addComponent<NavMeshSource>();
  Transform* r = &root->transform();
  const float room = 6.0f, wallH = 2.8f, t = 0.2f;
  for (int storey = 0; storey < 2; ++storey) {
    float y0 = storey * 3.0f;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        Vec3 c(i * room, y0, j * room);
        boxAt(r, "Floor", c + Vec3(0, -t / 2, 0), Vec3(room, t, room));
        ++h.statics;
        // Each room owns its south and west walls, each in two pieces around a 1.2 m doorway.
        for (int side = 0; side < 2; ++side) {
          for (int piece = 0; piece < 2; ++piece) {
            float along = (piece == 0 ? -1.0f : 1.0f) * (room / 4 + 0.3f);
            Vec3 p = side == 0 ? c + Vec3(along, wallH / 2, -room / 2) : c + Vec3(-room / 2, wallH / 2, along);
            Vec3 s = side == 0 ? Vec3(room / 2 - 0.6f, wallH, t) : Vec3(t, wallH, room / 2 - 0.6f);
            boxAt(r, "Wall", p, s);
            ++h.statics;
          }
        }
        // Furniture: a table with four legs and a cupboard.
        boxAt(r, "Table", c + Vec3(1, 0.75f, 1), Vec3(1.2f, 0.05f, 0.8f));
        for (int k = 0; k < 4; ++k)
          boxAt(r, "Leg", c + Vec3(1 + ((k & 1) ? 0.55f : -0.55f), 0.37f, 1 + ((k & 2) ? 0.35f : -0.35f)), Vec3(0.05f, 0.74f, 0.05f));
        boxAt(r, "Cupboard", c + Vec3(-2.2f, 1.0f, 2.2f), Vec3(1.0f, 2.0f, 0.5f));
        boxAt(r, "Shelf", c + Vec3(2.4f, 1.5f, -2.6f), Vec3(0.8f, 0.05f, 0.3f));
        h.statics += 7;
      }
  }
  // Outer north and east walls of both storeys.
  for (int storey = 0; storey < 2; ++storey)
    for (int k = 0; k < 4; ++k) {
      boxAt(r, "Outer", Vec3(k * room, storey * 3.0f + wallH / 2, 3.5f * room), Vec3(room, wallH, t));
      boxAt(r, "Outer", Vec3(3.5f * room, storey * 3.0f + wallH / 2, k * room), Vec3(t, wallH, room));
      h.statics += 2;
    }
  for (int s = 1; s <= 15; ++s) {
    boxAt(r, "Step", Vec3(20.0f + 0.3f * s, 0.1f * s, -4.0f), Vec3(0.3f, 0.2f * s, 1.2f));
    ++h.statics;
  }

  // Trigger volumes in doorways (the door openers) and a few around props.
  for (int k = 0; k < 30; ++k) {
    int i = k % 4, j = (k / 4) % 4, storey = k / 16;
    Vec3 c(i * room, storey * 3.0f + 1.0f, j * room - room / 2);
    boxAt(r, "DoorTrigger", c, Vec3(1.4f, 2.0f, 1.4f), true);
    ++h.triggers;
  }

  // Loose objects on floors, tables and shelves (each with a noise trigger of its own on
  // every fourth one).
  for (int k = 0; k < 40; ++k) {
    int i = k % 4, j = (k / 4) % 4, storey = (k / 16) % 2;
    Vec3 c(i * room, storey * 3.0f, j * room);
    GameObject* o = World::get().createObject("Loose");
    o->transform().setPosition(c + Vec3(1 + 0.3f * (k % 3), 0.8f + 0.1f * (k % 5), 1));
    if (k % 2) o->addComponent<BoxCollider>()->size = Vec3(0.2f, 0.2f, 0.2f);
    else o->addComponent<SphereCollider>()->radius = 0.1f;
    auto* rb = o->addComponent<Rigidbody>();
    rb->mass = 0.5f;
    h.loose.push_back(rb);
    ++h.bodies;
  }

  // The player walks in circles on the ground floor.
  h.player = World::get().createObject("Player");
  h.player->tag = "Player";
  h.player->transform().setPosition(Vec3(6, 0, 6));
  h.player->addComponent<CharacterController>();
  World::get().createObject("MainCamera", &h.player->transform())->transform().setLocalPosition(Vec3(0, 1.6f, 0));

  for (int k = 0; k < 2; ++k) {
    GameObject* e = World::get().createObject(k ? "Hulvek" : "Belzora");
    e->transform().setPosition(Vec3(k ? 18.0f : 0.0f, 0, k ? 18.0f : 0.0f));
    auto* a = e->addComponent<NavMeshAgent>();
    a->radius = 0.3f;
    e->addComponent<BoxCollider>()->size = Vec3(0.6f, 1.8f, 0.6f);
    h.agents.push_back(a);
  }
  return h;
}

void sendAgents(House& h, int round) {
  const Vec3 goals[] = {{18, 0, 0}, {0, 0, 18}, {18, 0, 18}, {0, 0, 0}};
  for (size_t k = 0; k < h.agents.size(); ++k) {
    NavMeshAgent* a = h.agents[k];
    if (!a->hasPath() || a->remainingDistance() < 0.5f) a->setDestination(goals[(round + k * 2) % 4]);
  }
}

// One fixed step of the whole world: FixedUpdate (the controller walks), the physics step
// with contacts, then the agents' update, as one frame of exactly one fixed step.
void BM_HouseFixedStep(benchmark::State& state) {
  const bool keepAwake = state.range(0) != 0;
  House h = buildHouse();
  NavMesh::bakeScene();
  Input::setAxis("Vertical", Input::Source::Driver, 1.0f);
  for (int i = 0; i < 300; ++i) World::get().frame(kStep);   // let the loose objects settle
  double bullet = 0, step = 0, crowd = 0;
  const PhysicsWorld& physics = *World::get().system<PhysicsWorld>();
  const NavWorld& nav = *World::get().system<NavWorld>();
  int round = 0;
  int64_t n = 0;
  bench::FrameShare share;
  for (auto _ : state) {
    h.player->getComponent<CharacterController>()->lookAxis = Vec2(2.0f, 0);
    if ((n & 63) == 0) sendAgents(h, round++);
    if (keepAwake)
      for (Rigidbody* rb : h.loose) rb->wakeUp();
    World::get().frame(kStep);
    bullet += physics.lastSimulationSeconds();
    step += physics.lastStepSeconds();
    crowd += nav.lastCrowdSeconds;
    ++n;
  }
  state.counters["statics"] = h.statics;
  state.counters["bodies"] = h.bodies;
  state.counters["triggers"] = h.triggers;
  state.counters["physics_step_us"] = step / double(n) * 1e6;
  state.counters["bullet_us"] = bullet / double(n) * 1e6;
  state.counters["detour_crowd_us"] = crowd / double(n) * 1e6;
  share.report(state);
  Input::reset();
  World::get().clearAll();
}
BENCHMARK(BM_HouseFixedStep)->Arg(0)->Arg(1)->ArgNames({"awake"})->Unit(benchmark::kMicrosecond);

// The interaction ray of every frame: from the camera, unlimited, default layers.
void BM_InteractionRay(benchmark::State& state) {
  House h = buildHouse();
  for (int i = 0; i < 10; ++i) World::get().frame(kStep);
  Vec3 eye = h.player->transform().position() + Vec3(0, 1.6f, 0);
  std::vector<Vec3> dirs;
  for (int k = 0; k < 64; ++k) {
    float a = k * 0.0981748f;   // 2*pi/64
    dirs.push_back(glm::normalize(Vec3(std::sin(a), -0.1f + 0.2f * float(k % 3), std::cos(a))));
  }
  RaycastHit hit;
  size_t k = 0, hits = 0;
  bench::FrameShare share;
  for (auto _ : state) {
    hits += Physics::raycast(eye, dirs[k++ & 63], hit);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = double(hits) / double(state.iterations());
  share.report(state);
  World::get().clearAll();
}
BENCHMARK(BM_InteractionRay);

// The enemy's sight search: every collider within 15 units.
void BM_OverlapSphere15(benchmark::State& state) {
  House h = buildHouse();
  for (int i = 0; i < 10; ++i) World::get().frame(kStep);
  std::vector<Collider*> found;
  Vec3 eye = h.agents[0]->transform()->position() + Vec3(0, 1.6f, 0);
  size_t total = 0;
  bench::FrameShare share;
  for (auto _ : state) {
    total += Physics::overlapSphere(eye, 15.0f, found);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["colliders_found"] = double(total) / double(state.iterations());
  share.report(state);
  World::get().clearAll();
}
BENCHMARK(BM_OverlapSphere15)->Unit(benchmark::kMicrosecond);

// Baking the house's mesh from scratch (no cache): gathering the marked geometry, then
// Recast and Detour.
void BM_BakeHouseNavMesh(benchmark::State& state) {
  House h = buildHouse();
  NavMeshBuildSettings s;
  int polys = 0;
  double recastDetour = 0;
  for (auto _ : state) {
    std::vector<float> verts;
    std::vector<int> tris;
    NavWorld::gatherGeometry(verts, tris);
    std::vector<unsigned char> data;
    std::string error;
    auto t0 = std::chrono::steady_clock::now();
    if (!NavWorld::build(s, verts, tris, data, error)) state.SkipWithError(error.c_str());
    recastDetour += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(data.data());
    polys = int(data.size());
  }
  state.counters["mesh_bytes"] = polys;
  state.counters["recast_detour_ms"] = recastDetour / double(state.iterations()) * 1e3;
  World::get().clearAll();
}
BENCHMARK(BM_BakeHouseNavMesh)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
