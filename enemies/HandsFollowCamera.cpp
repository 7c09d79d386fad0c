#include "enemies/HandsFollowCamera.h"

#include "platform/core/registry.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

using namespace bz;

BZ_COMPONENT(HandsFollowCamera) {}

void HandsFollowCamera::LateUpdate() {
  // The camera is looked for again only when the one followed is gone (the search walks the
  // whole scene): another character played, a cut-scene camera shown.
  if (!camera_ || !camera_->isActiveAndEnabled()) camera_ = Camera::main();
  if (!camera_ || !camera_->gameObject()->compareTag("MainCamera")) {
    camera_ = nullptr;
    return;   // a cut-scene camera: stay put
  }
  const Transform* c = camera_->transform();
  transform()->setPositionAndRotation(c->position(), c->rotation());
}

void HandsFollowCamera::OnDisable() { camera_ = nullptr; }
