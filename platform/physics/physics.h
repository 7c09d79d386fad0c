#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace bz {

class Collider;
class Rigidbody;

// What a ray or line test found: the closest collider, its object and transform, the hit
// point and surface normal, and the distance from the origin along the ray.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0.0f;
};
// A component may keep its last hit as a field (the dump shows it).
BZ_RECORD_TYPE(RaycastHit)

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Scene queries. Layer masks select objects by their layer bit; the default ray mask skips
// the Ignore Raycast layer. A ray that starts inside a box, sphere or capsule does not hit it.
// Queries see the physics scene as of the last step (or syncTransforms()); colliders enabled
// since then are included.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastMask,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastMask,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // True when something on the mask lies between a and b.
  static bool linecast(const Vec3& a, const Vec3& b, uint32_t layerMask = kDefaultRaycastMask,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool linecast(const Vec3& a, const Vec3& b, RaycastHit& hit, uint32_t layerMask = kDefaultRaycastMask,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider touching the sphere, in a stable order (registration order).
  static std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Same, into a caller-owned vector (no allocation once it has grown); returns the count.
  static int overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                           uint32_t layerMask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static Vec3 gravity();
  static void setGravity(const Vec3& g);
  // Whether queries hit trigger colliders by default (true).
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool hit);
  // Pushes every transform change into the physics scene now (normally done at each step).
  static void syncTransforms();
};

}  // namespace bz
