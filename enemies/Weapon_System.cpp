/*
 * Runs a cut with two bodies that take each other's place. OnDown arms it, and contact with an
 * "Enemy" collider while armed brings in the animated body and starts the gauge. Update fills the
 * gauge: at half it drops the body and schedules animchanged, at full it takes one charge. A
 * release before the half mark makes OnUp undo the swap; after it, animchanged brings the real
 * enemy back and clears the state.
 */
#include "enemies/Weapon_System.h"

#include "enemies/EnemyScript.h"
#include "enemies/lookingtoplayer.h"
#include "interaction/DetectObjectThroughRayCast.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui.h"
#include "state/PrefKeys.h"

using namespace bz;

BZ_COMPONENT(Weapon_System) {
  t.field("RealBelzora", &Weapon_System::RealBelzora);
  t.field("AnimatedBelzora", &Weapon_System::AnimatedBelzora);
  t.field("AnimatedbelzoraRigidbody", &Weapon_System::AnimatedbelzoraRigidbody);
  t.field("buttonpressed", &Weapon_System::buttonpressed);
  t.field("cutterimage", &Weapon_System::cutterimage);
  t.field("Fillimage", &Weapon_System::Fillimage);
  t.field("cuterimageappears", &Weapon_System::cuterimageappears);
  t.field("belzorahit", &Weapon_System::belzorahit);
  t.field("anim", &Weapon_System::anim);
  t.field("BloodParticles", &Weapon_System::BloodParticles);
  t.field("HandsAnim", &Weapon_System::HandsAnim);
  t.field("CutterButton", &Weapon_System::CutterButton);
  t.field("audioData", &Weapon_System::audioData);
  t.op("OnDown", &Weapon_System::OnDown);
  t.op("OnUp", &Weapon_System::OnUp);
  t.op("animchanged", &Weapon_System::animchanged);
}

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
// One object takes the other's place: moved to where the other stands, shown, the other hidden.
void swap(GameObject* in, GameObject* out) {
  // Only the position is carried over; the incoming object keeps its own rotation.
  if (in && out) in->transform().setPosition(out->transform().position());
  show(in, true);
  show(out, false);
}
}  // namespace

void Weapon_System::Start() {
  if (anim) anim = anim->gameObject()->getComponent<Animator>();
  else if (AnimatedBelzora) anim = AnimatedBelzora->getComponent<Animator>();
  if (HandsAnim) HandsAnim = HandsAnim->gameObject()->getComponent<Animator>();
  if (AnimatedBelzora) AnimatedbelzoraRigidbody = AnimatedBelzora->getComponent<Rigidbody>();
  log(std::string("rigidbody ") + (AnimatedbelzoraRigidbody ? AnimatedbelzoraRigidbody->gameObject()->path() + " (Rigidbody)" : "null"));
  audioData = gameObject()->getComponent<AudioSource>();
}

void Weapon_System::OnDown() {
  // Stays set while the button is held, so contact that begins after the press still starts a cut.
  buttonpressed = true;
  if (HandsAnim) HandsAnim->setBool("CutterAttack", true);
  if (audioData) audioData->play();
  App::vibrate();
}

void Weapon_System::OnTriggerStay(Collider* other) {
  if (!other || !other->gameObject()->compareTag("Enemy") || !buttonpressed) return;
  log("cutter on " + other->gameObject()->name);
  swap(AnimatedBelzora, RealBelzora);
  show(BloodParticles, true);
  cuterimageappears = true;
}

void Weapon_System::OnTriggerExit(Collider*) { log("unpressed"); }

// Gravity and the box collider go on together, and facing the player goes off, because a lookAt
// every frame would override the tumble. Passing false restores the standing body.
void Weapon_System::bodyFalls(bool fall) {
  if (AnimatedbelzoraRigidbody) AnimatedbelzoraRigidbody->useGravity = fall;
  if (!AnimatedBelzora) return;
  if (auto* look = AnimatedBelzora->getComponent<lookingtoplayer>()) look->setEnabled(!fall);
  if (auto* box = AnimatedBelzora->getComponent<BoxCollider>()) box->setEnabled(fall);
}

void Weapon_System::Update() {
  if (cuterimageappears) {
    show(Fillimage, true);
    // At 0.2 per second the half mark comes after 2.5 s and the full gauge after 5 s. Without a
    // gauge image the fill reads 0 and neither mark is reached.
    if (cutterimage) cutterimage->setFillAmount(cutterimage->fillAmount() + kGaugePerSecond * Time::deltaTime());
    const float fill = cutterimage ? cutterimage->fillAmount() : 0.0f;
    // The fill stays above half for many frames; belzorahit lets only the first of them schedule
    // animchanged.
    if (fill >= 0.5f && !belzorahit) {
      if (anim) anim->setBool("died", true);
      bodyFalls(true);
      DetectObjectThroughRayCast::BelzoraActiveImage = true;
      // Counted from the half mark, so the body stays down for about 12.5 s after the gauge is
      // full.
      invoke("animchanged", kOutOfPlaySeconds);
      belzorahit = true;
    }
    if (fill >= 1.0f) {
      log("g g");
      if (cutterimage) cutterimage->setFillAmount(0);
      show(Fillimage, false);
      // Ends the cut, so one full gauge takes one charge. The body is left lying until the
      // scheduled animchanged.
      cuterimageappears = false;
      belzorahit = false;
      show(BloodParticles, false);
      const int left = Prefs::getInt(PrefKeys::PurchaseCutter, 0) - 1;
      Prefs::setInt(PrefKeys::PurchaseCutter, left);
      if (left == 0) show(CutterButton, false);
    }
  }
  // A separate test rather than an else: when the block above has just ended the cut, the gauge
  // and the blood go off in the same frame.
  if (!cuterimageappears) {
    show(Fillimage, false);
    show(BloodParticles, false);
  }
}

void Weapon_System::OnUp() {
  if (audioData) audioData->stop();
  // Above half the body has already fallen and animchanged will clean up, so a release then only
  // stops the sound and the hands. After a full gauge the fill is 0 again and the release just
  // disarms the button.
  const float fill = cutterimage ? cutterimage->fillAmount() : 0.0f;
  // Only a cut that is under way can be abandoned: a release with none (the button pressed in
  // the air, or again while she lies cut down) must not fetch her from wherever the body was.
  if (fill <= 0.5f && cuterimageappears) {
    log("unpressed");
    buttonpressed = false;
    swap(RealBelzora, AnimatedBelzora);
    show(BloodParticles, false);
    cuterimageappears = false;
  } else if (fill <= 0.5f) {
    buttonpressed = false;
  }
  if (HandsAnim) HandsAnim->setBool("CutterAttack", false);
}

void Weapon_System::animchanged() {
  if (anim) anim->setBool("died", false);
  // The real enemy returns where the body lies now, which may not be where she was cut.
  swap(RealBelzora, AnimatedBelzora);
  cuterimageappears = false;
  if (cutterimage) cutterimage->setFillAmount(0);
  buttonpressed = false;
  belzorahit = false;
  show(BloodParticles, false);
  bodyFalls(false);
  DetectObjectThroughRayCast::BelzoraActiveImage = false;
  log("lkj");
  if (auto* e = findObjectOfType<EnemyScript>()) e->FollowPlayerCheck = true;
}
