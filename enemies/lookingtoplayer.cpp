#include "enemies/lookingtoplayer.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/transform.h"

using namespace bz;

BZ_COMPONENT(lookingtoplayer) { t.field("target", &lookingtoplayer::target); }

void lookingtoplayer::Update() {
  // The character being played, if the one named in the scene is not.
  if (target && !target->gameObject()->activeInHierarchy())
    if (GameObject* p = GameObject::findWithTag("Player")) target = &p->transform();
  if (target) transform()->lookAt(*target);
}
