/*
 * Each late update takes the first active target, works out the rotation towards it plus Offset,
 * and blends the stored aim that way before writing it to the transform. Start() drops the stored
 * aim, so the next update snaps.
 */
#include "world/CameraFollowScript.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

using namespace bz;

BZ_COMPONENT(CameraFollowScript) {
  t.field("Targets", &CameraFollowScript::Targets);
  t.field("Offset", &CameraFollowScript::Offset);
  t.field("Sharpness", &CameraFollowScript::Sharpness);
}

Transform* CameraFollowScript::target() const {
  for (Transform* t : Targets)
    if (t && t->gameObject()->activeInHierarchy()) return t;
  return nullptr;
}

void CameraFollowScript::Start() { aimed_ = false; }

void CameraFollowScript::LateUpdate() {
  Transform* t = target();
  if (!t) return;
  const Vec3 to = t->position() + Offset - transform()->position();
  // Closer than 0.001 there is no usable direction to normalize.
  if (glm::dot(to, to) < 1e-6f) return;
  const Quat want = lookRotation(glm::normalize(to));
  // The first frame takes the aim at once; after that it eases, frame rate or not.
  const float k = aimed_ ? 1.0f - std::exp(-Sharpness * Time::deltaTime()) : 1.0f;
  // With Sharpness 3 at 60 frames a second, k is about 0.049.
  aim_ = glm::slerp(aimed_ ? aim_ : want, want, k);
  transform()->setRotation(aim_);
  aimed_ = true;
}
