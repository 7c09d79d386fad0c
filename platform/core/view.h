#pragma once

namespace bz {

class Transform;

// Where the scene is seen from this frame. The renderer's camera answers; systems that follow
// the viewer without drawing (the sound's listener) ask here rather than reach into rendering.
class View {
 public:
  using EyeFinder = const Transform* (*)();
  static void setEyeFinder(EyeFinder finder);
  // The eye's transform, or nullptr when nothing is seen from (no camera, or no renderer linked).
  static const Transform* eye();
};

}  // namespace bz
