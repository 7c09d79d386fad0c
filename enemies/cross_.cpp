#include "enemies/cross_.h"

#include "enemies/EnemyScript.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/PrefKeys.h"

using namespace bz;

bool cross_::crossOn = false;

BZ_COMPONENT(cross_) {
  t.field("RefillImage", &cross_::RefillImage);
  t.field("RefillImageParent", &cross_::RefillImageParent);
  t.field("crossLight", &cross_::crossLight);
  t.field("HandsAnim", &cross_::HandsAnim);
  t.field("Cross_Button", &cross_::Cross_Button);
  t.op("CrossButton", &cross_::CrossButton);
  t.op("CrossOff", &cross_::CrossOff);
}

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void cross_::Start() {
  if (HandsAnim) HandsAnim = HandsAnim->gameObject()->getComponent<Animator>();
}

// The flag outlives the scene (it is static): a cross raised when the scene ends must not
// keep the next scene's enemies from striking.
void cross_::OnDestroy() { crossOn = false; }

void cross_::CrossButton() {
  if (HandsAnim) HandsAnim->setBool("Cross", true);
  crossOn = true;
  invoke("CrossOff", kRaisedSeconds);
  App::vibrate();
}

void cross_::Update() {
  if (!crossOn) return;
  show(RefillImageParent, true);
  if (RefillImage) {
    float fill = RefillImage->fillAmount() + 0.1f * Time::deltaTime();
    // Summing frame times leaves the gauge a hair short of 1 at the 10 s mark; count that as
    // full, or the lowering would come first and the charge would never be spent.
    if (fill >= 0.9995f) fill = 1.0f;
    RefillImage->setFillAmount(fill);
    if (RefillImage->fillAmount() == 1.0f) {
      RefillImage->setFillAmount(0);
      show(RefillImageParent, false);
      const int left = Prefs::getInt(PrefKeys::PurchaseCross, 0) - 1;
      Prefs::setInt(PrefKeys::PurchaseCross, left);
      log(std::to_string(left));
      if (left == 0) show(Cross_Button, false);
    }
  }
  show(crossLight, true);
}

void cross_::CrossOff() {
  crossOn = false;
  show(crossLight, false);
  if (HandsAnim) HandsAnim->setBool("Cross", false);
  if (auto* e = findObjectOfType<EnemyScript>()) e->FollowPlayerCheck = true;
}
