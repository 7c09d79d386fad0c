#pragma once
#include "platform/core/component.h"
#include "platform/physics/physics.h"

namespace bz { class Camera; }
class InteractiveObject;
class ReticleController;

// Keyboard user of drawers: a short ray from the main camera; E uses the drawer it rests on.
class Interactor : public bz::Component {
 public:
  float interactRange = 2.0f;
  InteractiveObject* interactiveObject = nullptr;
  bz::Camera* cam = nullptr;
  bz::RaycastHit hit;
  ReticleController* reticleController = nullptr;

  void Start() override;
  void Update() override;
};
