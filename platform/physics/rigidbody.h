#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/core/math.h"

class btRigidBody;
class btCompoundShape;
class btDiscreteDynamicsWorld;

namespace bz {

class Collider;
class PhysicsWorld;

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A simulated body made of the solid colliders on its object and on children that have no
// body of their own. Kinematic bodies follow their transform (and so a moving parent);
// dynamic ones are moved by the simulation, which writes their transform after each step.
// The public fields may be written at any time; they take effect at the next physics step.
class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool detectCollisions = true;   // off: no contacts, no queries (a carried object)
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

  ~Rigidbody() override;

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;   // radians per second
  void setAngularVelocity(const Vec3& w);
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Setters that read like the fields (the fields work too).
  void setIsKinematic(bool k) { isKinematic = k; }
  void setUseGravity(bool g) { useGravity = g; }
  void setDetectCollisions(bool d) { detectCollisions = d; }
  bool isSleeping() const;
  void wakeUp();
  // True while the body takes part in the simulation (it has at least one usable collider).
  bool simulated() const { return body_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  // Builds the Bullet body anew from `colliders_` and the fields, in place of the old one.
  void rebuild(btDiscreteDynamicsWorld& world);

  LiveLink live_;   // in the physics world's bodies while simulated
  bool pending_ = false;
  bool warnedEmpty_ = false;
  btRigidBody* body_ = nullptr;
  btCompoundShape* compound_ = nullptr;
  std::vector<Collider*> colliders_;   // solid colliders in the compound, by child index
  Vec3 comOffset_{0, 0, 0};            // body origin relative to the object origin (object space, scaled)
  uint64_t poseVersion_ = 0;
  bool structureDirty_ = true;
  // Applied state, to notice changes made through the fields.
  float appliedMass_ = -1;
  bool appliedKinematic_ = false;
  bool appliedGravity_ = true;
  bool appliedDetect_ = true;
  CollisionDetectionMode appliedMode_ = CollisionDetectionMode::Discrete;
  float appliedDrag_ = -1, appliedAngularDrag_ = -1;
  Vec3 pendingVelocity_{0, 0, 0};
  bool hasPendingVelocity_ = false;
};

}  // namespace bz
