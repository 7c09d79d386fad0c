#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

class EnemyScript;
namespace bz { class Collider; }

// The enemy's sight: every 0.2 s, the targets inside the view cone that no obstacle hides start
// her chase. Its object's position and forward direction are her eye.
class FieldOfView : public bz::Component {
 public:
  EnemyScript* enemyScript = nullptr;
  float viewRadius = 12.0f;
  float viewAngle = 110.0f;          // full opening of the cone, degrees
  uint32_t targetMask = 0;           // layers of what can be seen
  uint32_t obstacleMask = 0;         // layers that hide it
  std::vector<bz::Transform*> visibleTargets;

  static constexpr float kSearchInterval = 0.2f;

  void Start() override;
  bz::Routine FindTargetsWithDelay(float delay);
  // One search: fills visibleTargets and starts the chase on a sighting.
  void FindVisibleTargets();
  // Horizontal unit vector for a yaw in degrees; local angles add the eye's own yaw.
  bz::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

 private:
  std::vector<bz::Collider*> found_;
};
