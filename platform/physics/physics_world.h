#pragma once
// The physics scene behind colliders, bodies, queries and contacts (engine internal).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btSphereShape;
class btCapsuleShape;

namespace bz {

class Collider;
class Rigidbody;
class CharacterController;

struct SweepHit {
  float fraction = 1.0f;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Collider* collider = nullptr;
};

// The physics service: steps the scene after FixedUpdate and delivers its contacts. Reached
// with World::get().system<PhysicsWorld>(); game code goes through the Physics queries.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  const char* systemName() const override { return "physics"; }
  SystemOrder order() const override { return SystemOrder::Physics; }
  void afterFixedUpdate(float dt) override { step(dt); }
  void shutdown() override { clear(); }

  void addCollider(Collider* c);
  void removeCollider(Collider* c);
  // Removal from a destructor: the collider's own object hears nothing more.
  void forgetCollider(Collider* c);
  void addBody(Rigidbody* b);
  void removeBody(Rigidbody* b);
  bool registered(const Collider* c) const;

  // Adds what is pending; with `transforms`, also pushes transform and field changes in.
  void sync(bool transforms);
  // One fixed step: sync, simulate, write dynamic bodies back, report contacts.
  void step(float dt);
  // Moves a controller's own object to its transform at once.
  void updatePose(Collider* c);

  bool raycast(const Vec3& from, const Vec3& dir, float maxDistance, uint32_t mask,
               QueryTriggerInteraction q, RaycastHit* hit);
  int overlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
                    std::vector<Collider*>& out);
  // Closest solid hit of an upright capsule (radius, total height) swept from a to b (centres).
  bool sweepCapsule(const Collider* self, float radius, float height, const Vec3& a, const Vec3& b, SweepHit& hit);
  // Penetration of an upright capsule at `c` into solid colliders: the push that separates it.
  Vec3 capsulePenetration(const Collider* self, float radius, float height, const Vec3& c);

  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);
  bool queriesHitTriggers = true;

  // Drops every object (scene unload in tests, shutdown).
  void clear();

  // Counters for tests and benchmarks.
  int colliderCount() const { return int(colliders_.size()); }
  int bodyCount() const { return int(bodies_.size()); }
  double lastSimulationSeconds() const { return lastSimSeconds_; }   // inside Bullet's step
  double lastStepSeconds() const { return lastStepSeconds_; }        // whole step
  int lastContactPoints() const { return lastContactPoints_; }       // in the world's manifolds after the step

  Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
  // False for a touching pair whose contact points nothing reads: two colliders without a
  // body, neither a trigger. Such pairs get no contact points.
  static bool contactsMatter(const btCollisionObject* a, const btCollisionObject* b);
  bool colliderPasses(const Collider* c, uint32_t mask, bool triggers) const;
  bool objectPasses(const btCollisionObject* o, uint32_t mask, bool triggers) const;

 private:
  struct PairState {
    uint64_t key;
    bool entered;
    bool operator<(const PairState& o) const { return key < o.key; }
  };
  struct Contact {
    uint64_t key;
    Vec3 point, normalOnB, relVel;
    bool operator<(const Contact& o) const { return key < o.key; }
  };
  enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    Collider* a;
    Collider* b;
    int sa, sb;
    Vec3 point, normalOnB, relVel;
  };

  // Registration and sync (physics_world.cpp); a body's own compound is built by
  // Rigidbody::rebuild.
  void insertCollider(Collider* c);
  void detachCollider(Collider* c, bool deliverExits);
  void createStandalone(Collider* c);
  void destroyStandalone(Collider* c);
  void insertBody(Rigidbody* b);
  void destroyBody(Rigidbody* b, bool keepColliders);
  void rehomeSubtree(Rigidbody* b);
  void promote(Collider* c);
  void refilter(btCollisionObject* o, int group, int mask);
  void markStructureDirty(Rigidbody* rb);
  void rebuildDirtyBodies();
  void pollColliders();
  void pollBodies();
  void writeBack();
  // Contacts (physics_contacts.cpp).
  void collectContacts();
  void dispatch(std::vector<Event>& events);
  void deliver(Collider* self, Collider* other, EventKind kind, const Event& e, bool selfIsA);
  void purgePairs(int slot, std::vector<Event>* exits);
  void setEntered(uint64_t key);
  // Queries (physics_queries.cpp).
  void worldBounds(Vec3& center, float& radius) const;
  struct RayWalk;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btSphereShape> querySphere_;
  std::unique_ptr<btCollisionObject> queryObject_;

  // Colliders in the scene, each at a slot that names it in the contact pairs while it stays.
  LiveList<Collider> colliders_{LiveList<Collider>::Order::Slots};
  LiveList<Rigidbody> bodies_;   // simulated bodies, in the order they came in
  std::vector<Collider*> pendingColliders_;
  std::vector<Rigidbody*> pendingBodies_;
  bool bodiesDirty_ = false;   // some body's compound must be built again
  std::vector<PairState> triggerPairs_, triggerScratch_;
  std::vector<uint64_t> collisionPairs_, collisionScratch_;
  std::vector<Contact> contacts_;
  std::vector<Event> events_, removalEvents_;
  Vec3 gravity_{0, -9.81f, 0};
  const Collider* destroying_ = nullptr;
  double lastSimSeconds_ = 0, lastStepSeconds_ = 0;
  int lastContactPoints_ = 0;
};

}  // namespace bz
