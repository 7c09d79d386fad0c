#include "platform/ui/mirror_layout.h"

#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui.h"

namespace bz {

void MirrorLayout::Awake() { Update(); }

void MirrorLayout::Update() {
  // Most frames only compare a number.
  if (seen_ == PlayerSettings::revision()) return;
  if (PlayerSettings::current().leftHanded != mirrored) {
    for (Transform* ch : transform()->children())
      if (flips(ch->gameObject()))
        for (Joystick* j : ch->gameObject()->getComponentsInChildren<Joystick>(true))
          if (j->held() || j->floating()) return;
    flip();
  }
  seen_ = PlayerSettings::revision();
}

bool MirrorLayout::flips(const GameObject* child) const {
  if (only.empty()) return true;
  for (const GameObject* o : only)
    if (o == child) return true;
  return false;
}

namespace {
// A control and everything inside it change sides: a button riding beside another (anchored to
// it) stays beside it, on the mirrored side.
void mirror(Transform* t) {
  if (auto* rt = t->gameObject()->getComponent<RectTransform>()) {
    const float minX = rt->anchorMin.x;
    rt->anchorMin.x = 1.0f - rt->anchorMax.x;
    rt->anchorMax.x = 1.0f - minX;
    rt->pivot.x = 1.0f - rt->pivot.x;
    rt->anchoredPosition.x = -rt->anchoredPosition.x;
  }
  for (Transform* ch : t->children()) mirror(ch);
}
}  // namespace

void MirrorLayout::flip() {
  for (Transform* ch : transform()->children())
    if (flips(ch->gameObject())) mirror(ch);
  mirrored = !mirrored;
}

BZ_COMPONENT(MirrorLayout) {
  t.field("only", &MirrorLayout::only);
  t.field("mirrored", &MirrorLayout::mirrored);
}

}  // namespace bz
