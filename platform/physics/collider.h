#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/core/math.h"

class btCollisionShape;
class btCollisionObject;

namespace bz {

class Rigidbody;
class PhysicsWorld;

// Base of every collider. The shape sits at `center` in the object's local space and is
// scaled by the object's world scale. Colliders take part in physics while their object is
// active and they are enabled.
class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh };

  Vec3 center{0, 0, 0};
  bool isTrigger = false;

  ~Collider() override;
  virtual Kind kind() const = 0;
  // The body that moves this collider: the nearest Rigidbody on this object or a parent.
  Rigidbody* attachedRigidbody() const;
  // World-space surface triangles (navigation baking, debugging).
  virtual void appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const = 0;
  // True when the point (world space) lies inside the shape.
  virtual bool containsPoint(const Vec3& worldPoint) const = 0;
  // False when the shape's size makes no sense (zero or negative); `why` says what is wrong.
  virtual bool sizeValid(std::string& why) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Builds the Bullet shape for the given absolute world scale (collider space, centred).
  virtual btCollisionShape* createShape(const Vec3& scale) const = 0;
  // A few numbers that change whenever the shape must be rebuilt.
  virtual Vec4 shapeKey() const = 0;
  // Collider-local frame (centre applied) to world.
  Mat4 shapeToWorld() const;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;   // builds the shapes of the colliders in its compound
  // Its slot in the physics world's table, -1 while not in it.
  int slot() const { return live_.listed() ? int(live_.index()) : -1; }
  LiveLink live_;                          // in the physics world's table
  bool pending_ = false;                   // waiting to be added at the next sync
  bool inert_ = false;                     // refused (bad size); logged once
  bool mover_ = false;                     // moves: pairs with static colliders
  bool controller_ = false;                // a CharacterController (reports triggers only)
  // attachedRigidbody() as last found, and the World's structure version it was found at.
  mutable Rigidbody* bodyFound_ = nullptr;
  mutable uint64_t bodyFoundAt_ = ~uint64_t(0);
  btCollisionShape* shape_ = nullptr;
  btCollisionObject* object_ = nullptr;    // own object (static, trigger, controller), or null when in a body
  Rigidbody* body_ = nullptr;              // the body whose compound holds the shape
  int childIndex_ = -1;
  Vec3 bodyLocalPos_{0, 0, 0};             // pose in the body's frame when the compound was built
  Quat bodyLocalRot_{1, 0, 0, 0};
  uint64_t poseVersion_ = 0;
  Vec3 appliedScale_{1, 1, 1};
  Vec4 appliedKey_{0, 0, 0, 0};
  Vec3 appliedCenter_{0, 0, 0};
  bool appliedTrigger_ = false;
};

}  // namespace bz
