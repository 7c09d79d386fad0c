#pragma once
// Math vocabulary shared by the engine and the game.
// World axes: +X right, +Y up, +Z forward. Angles in the public API are degrees.
#define GLM_FORCE_RADIANS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace bz {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Vec4 vec4() const { return {r, g, b, a}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

// The one pi of the engine and the game (angles in the API are degrees: glm::radians converts).
inline constexpr float kPi = glm::pi<float>();

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kRight{1, 0, 0};

// Quaternion from Euler degrees, applied z, then x, then y (roll, pitch, yaw).
Quat quatFromEuler(const Vec3& degrees);
// Euler degrees in [0, 360) for a rotation, the inverse of quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);
// Angle in degrees between two directions (0..180).
float angleBetween(const Vec3& a, const Vec3& b);
// Rotation that looks along `forward` with the given up.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float lerpAngle(float a, float b, float t);
float deltaAngle(float current, float target);
float clamp01(float v);
inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

}  // namespace bz
