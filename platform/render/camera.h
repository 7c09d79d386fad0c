#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz {

// A view into the scene. The enabled camera on an active object with the highest depth is
// rendered (later in scene order wins ties), so cameras switch by being shown and hidden.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;   // vertical, degrees
  float nearClipPlane = 0.05f;
  float farClipPlane = 200.0f;
  float depth = 0.0f;
  Color backgroundColor{0.02f, 0.02f, 0.03f, 1.0f};
  static Camera* main();        // tagged "MainCamera" if active, else the rendered one
  static Camera* current();     // the one that is rendered
  Vec3 worldToScreenPoint(const Vec3& p) const;   // pixels, z = distance along forward
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // The field of view drawn with: the player's own for the eyes of a first-person body (a
  // camera under a CharacterController), else fieldOfView.
  float viewFieldOfView() const;
};

}  // namespace bz
