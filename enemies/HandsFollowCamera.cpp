#include "enemies/HandsFollowCamera.h"

#include "platform/core/registry.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

using namespace bz;

BZ_COMPONENT(HandsFollowCamera) {}

void HandsFollowCamera::LateUpdate() {
  Camera* cam = Camera::main();
  if (!cam || !cam->gameObject()->compareTag("MainCamera")) return;   // a cut-scene camera: stay put
  const Transform* c = cam->transform();
  transform()->setPositionAndRotation(c->position(), c->rotation());
}
