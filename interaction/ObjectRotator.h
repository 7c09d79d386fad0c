#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

enum class Axis : int { X = 0, Y = 1, Z = 2 };

// Spins its object about one local axis (the ceiling fan); RotarSpeed 0 stops it where it is.
class ObjectRotator : public bz::Component {
 public:
  Axis RotateAxis = Axis::Y;
  float RotarSpeed = 360.0f;   // degrees per second
  float rotateDegree = 0.0f;
  bz::Vec3 OriginalRotate{0, 0, 0};

  void Start() override;
  void Update() override;
};
