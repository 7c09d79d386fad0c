/*
 * Converts between Euler angles in degrees and quaternions, builds facing rotations, and steps or
 * blends values and angles towards a target. Degenerate input such as zero-length vectors gets a
 * defined result instead of a division by zero.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace bz {

Quat quatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
  // eulerFromQuat relies on this order.
  return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to 360 itself; snapping to 0 keeps the result below
  // 360.
  if (a >= 359.9999f) a = 0.0f;
  return a;
}

Vec3 eulerFromQuat(const Quat& qIn) {
  // R = Ry * Rx * Rz. Row/column terms of the rotation matrix give the three angles.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row].
  const float m12 = m[2][1];  // row 1, col 2
  // Rounding can push the term just past 1, where asin would give NaN.
  float x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
  float y, z;
  if (std::abs(m12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);   // m02, m22
    z = std::atan2(m[0][1], m[1][1]);   // m10, m11
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

float angleBetween(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-12f || lb < 1e-12f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  if (glm::length(forwardIn) < 1e-9f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(forwardIn);
  Vec3 r = glm::cross(upIn, f);
  // Up parallel to forward gives no right vector, so another axis that is not parallel to forward
  // stands in.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local x, y, z axes in world space
  return glm::normalize(glm::quat_cast(m));
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // Landing exactly on the target prevents overshoot, and the length test avoids dividing by zero.
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float d = glm::dot(from, to);
  // The dot product is the cosine of half the angle, hence the doubling. Its sign is dropped
  // because q and -q are the same rotation.
  const float angle = glm::degrees(std::acos(std::min(std::abs(d), 1.0f)) * 2.0f);
  if (angle < 1e-4f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float deltaAngle(float current, float target) {
  // Takes the short way round: from 350 to 10 the difference is -340, which becomes +20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// The result is not wrapped: halfway from 350 to 10 gives 360.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace bz
