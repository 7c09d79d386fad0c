#pragma once
#include "platform/physics/collider.h"

namespace bz {

class PhysicsWorld;

enum CollisionFlags : int { kCollisionNone = 0, kCollisionSides = 1, kCollisionAbove = 2, kCollisionBelow = 4 };

// First-person body: an upright capsule moved by sweeps, never through solid colliders.
// It walks from the virtual axes "Horizontal" and "Vertical" (when readInput), falls under
// gravity, steps up to stepOffset and walks slopes up to slopeLimit, sliding along what it
// touches. Looking: lookAxis.x × horizontalSensitivity turns the body about +Y,
// lookAxis.y × verticalSensitivity tilts the camera, clamped to [minimumPitch, maximumPitch]
// (degrees, positive looks up). The game writes lookAxis every frame; while it reads input the
// captured mouse and the right stick turn it too. The player's look sensitivity multiplies every
// turn, and inverted look tilts the other way.
class CharacterController : public Collider {
 public:
  float radius = 0.35f;
  float height = 1.8f;
  float slopeLimit = 45.0f;
  float stepOffset = 0.35f;
  float skinWidth = 0.02f;
  float walkSpeed = 3.0f;
  float gravityMultiplier = 1.0f;
  bool readInput = true;
  Vec2 lookAxis{0, 0};
  float horizontalSensitivity = 0.2f;
  float verticalSensitivity = 0.2f;
  float minimumPitch = -80.0f;
  float maximumPitch = 80.0f;
  Transform* cameraTransform = nullptr;   // the pitching child; found among children when empty

  CharacterController() { center = Vec3(0, 0.9f, 0); }

  // Moves by `motion` (world units) at once, sliding along obstacles. Returns CollisionFlags.
  int move(const Vec3& motion);
  bool isGrounded() const { return grounded_; }
  int collisionFlags() const { return flags_; }
  // Velocity of the last move (units per second).
  Vec3 velocity() const { return velocity_; }
  // Puts the body at `position` (feet, i.e. the object origin) and drops vertical speed.
  void teleport(const Vec3& position);
  void teleport(const Vec3& position, float yawDegrees);
  float pitch() const;                 // degrees, positive up
  void setPitch(float degrees);        // clamped
  float yaw() const;                   // degrees about +Y
  void setYaw(float degrees);
  Transform* cameraPivot() const;

  Kind kind() const override { return Kind::Capsule; }
  void appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
  bool containsPoint(const Vec3& worldPoint) const override;
  bool sizeValid(std::string& why) const override;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 protected:
  btCollisionShape* createShape(const Vec3& scale) const override;
  Vec4 shapeKey() const override { return {radius, height, 0, 0}; }

 private:
  void dims(float& r, float& h, Vec3& offset) const;
  bool standsOnEdge(const Vec3& point, const Vec3& capsuleCentre) const;
  Vec3 slide(PhysicsWorld& pw, Vec3 c, const Vec3& motion, bool horizontalOnly, float r, float h, int& flags);
  float verticalSpeed_ = 0;
  bool grounded_ = false;
  int flags_ = 0;
  Vec3 velocity_{0, 0, 0};
  mutable Transform* pivot_ = nullptr;
  mutable bool pivotSearched_ = false;
};

}  // namespace bz
