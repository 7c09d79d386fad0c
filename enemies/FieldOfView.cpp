/*
 * Repeats a search for as long as the component's routine runs: gather the colliders in a sphere,
 * keep those inside the cone, then drop those behind an obstacle. What remains goes into
 * visibleTargets and raises FollowPlayerCheck on the enemy. Nothing here lowers that flag, so
 * losing sight does not by itself end the chase.
 */
#include "enemies/FieldOfView.h"

#include <cmath>

#include "enemies/EnemyScript.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

using namespace bz;

BZ_COMPONENT(FieldOfView) {
  t.field("enemyScript", &FieldOfView::enemyScript);
  t.field("viewRadius", &FieldOfView::viewRadius);
  t.field("viewAngle", &FieldOfView::viewAngle);
  t.field("targetMask", &FieldOfView::targetMask);
  t.field("obstacleMask", &FieldOfView::obstacleMask);
  t.field("visibleTargets", &FieldOfView::visibleTargets);
  t.op("FindTargetsWithDelay", &FieldOfView::FindTargetsWithDelay);
  t.op("FindVisibleTargets", &FieldOfView::FindVisibleTargets);
}

void FieldOfView::Start() { startCoroutine(FindTargetsWithDelay(kSearchInterval)); }

Routine FieldOfView::FindTargetsWithDelay(float delay) {
  for (;;) {
    // The wait comes first, so the first search runs one delay after Start.
    co_await WaitForSeconds(delay);
    FindVisibleTargets();
  }
}

void FieldOfView::FindVisibleTargets() {
  visibleTargets.clear();
  const Transform* eye = transform();
  const Vec3 from = eye->position();
  const Vec3 forward = eye->forward();
  Physics::overlapSphere(from, viewRadius, found_, targetMask);
  for (Collider* c : found_) {
    Transform* target = c->transform();
    const Vec3 to = target->position() - from;
    const float dist = glm::length(to);
    if (dist <= 1e-4f) continue;
    const Vec3 dir = to / dist;
    // Half the opening lies on each side of forward: with 110, a target 55 degrees or more off is
    // skipped.
    if (angleBetween(forward, dir) >= viewAngle / 2) continue;
    RaycastHit hit;
    // The ray ends at the target's distance, so an obstacle behind the target does not hide it.
    if (Physics::raycast(from, dir, hit, dist, obstacleMask, QueryTriggerInteraction::Ignore)) {
      // The target's own body is not what hides it: a first hit on the target, on the body it
      // belongs to or on something it carries means nothing stood in between.
          if (!hit.transform || !(target->isChildOf(hit.transform) || hit.transform->isChildOf(target))) continue;
    }
    visibleTargets.push_back(target);
    if (enemyScript) enemyScript->FollowPlayerCheck = true;
  }
}

Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += transform()->eulerAngles().y;
  const float a = glm::radians(angleInDegrees);
  // Yaw 0 gives (0, 0, 1) and yaw 90 gives (1, 0, 0).
  return Vec3(std::sin(a), 0, std::cos(a));
}
