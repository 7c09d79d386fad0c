#include "enemies/lookingtoplayer.h"

#include "platform/core/registry.h"
#include "platform/core/transform.h"

using namespace bz;

BZ_COMPONENT(lookingtoplayer) { t.field("target", &lookingtoplayer::target); }

void lookingtoplayer::Update() {
  if (target) transform()->lookAt(*target);
}
