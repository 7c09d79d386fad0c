/*
 * Turns a held button and an enemy inside the trigger into a hit: the blinded figure takes the
 * real one's place and one stored charge is spent. The hit only raises cuterimageappears; the next
 * Update turns that into a delayed BelzoraTransformation, which swaps the two back.
 */
#include "enemies/AcidicWater.h"

#include "enemies/EnemyScript.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "state/PrefKeys.h"

using namespace bz;

BZ_COMPONENT(AcidicWater) {
  t.field("RealBelzora", &AcidicWater::RealBelzora);
  t.field("BlindBelzora", &AcidicWater::BlindBelzora);
  t.field("buttonpressed", &AcidicWater::buttonpressed);
  t.field("WaterParticle", &AcidicWater::WaterParticle);
  t.field("cuterimageappears", &AcidicWater::cuterimageappears);
  t.field("HandsAnim", &AcidicWater::HandsAnim);
  t.field("AcidButton", &AcidicWater::AcidButton);
  t.op("OnDown", &AcidicWater::OnDown);
  t.op("OnUp", &AcidicWater::OnUp);
  t.op("Particles", &AcidicWater::Particles);
  t.op("BelzoraTransformation", &AcidicWater::BelzoraTransformation);
}

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void AcidicWater::Start() {
  if (HandsAnim) HandsAnim = HandsAnim->gameObject()->getComponent<Animator>();
}

void AcidicWater::OnDown() {
  buttonpressed = true;
  if (HandsAnim) HandsAnim->setBool("AcidThrow", true);
  App::vibrate();
}

void AcidicWater::OnUp() {
  buttonpressed = false;
  if (HandsAnim) HandsAnim->setBool("AcidThrow", false);
}

void AcidicWater::OnTriggerStay(Collider* other) {
  if (!other || !other->gameObject()->compareTag("Enemy") || !buttonpressed) return;
  // The position is copied before the swap, so the blinded figure appears where she was standing.
  if (BlindBelzora && RealBelzora) BlindBelzora->transform().setPosition(RealBelzora->transform().position());
  show(BlindBelzora, true);
  show(RealBelzora, false);
  show(WaterParticle, true);
  cuterimageappears = true;
  // A charge is spent on a hit, not on the press: OnDown alone costs nothing.
  const int left = Prefs::getInt(PrefKeys::PurchaseAcid, 0) - 1;
  Prefs::setInt(PrefKeys::PurchaseAcid, left);
  log(std::to_string(left));
  invoke("Particles", 1.0f);
}

void AcidicWater::Particles() { show(WaterParticle, false); }

void AcidicWater::Update() {
  if (!cuterimageappears) return;
  invoke("BelzoraTransformation", kBlindSeconds);
  // Lowered at once, so one hit schedules one recovery and not one per frame.
  cuterimageappears = false;
  log("acid: Belzora blinded");
}

// She returns where the blinded figure stands and goes straight into a chase. The button goes only
// when no charge is left: a hit with 1 stored leaves 0 and hides it, with 2 it stays.
void AcidicWater::BelzoraTransformation() {
  if (BlindBelzora && RealBelzora) RealBelzora->transform().setPosition(BlindBelzora->transform().position());
  show(BlindBelzora, false);
  show(RealBelzora, true);
  if (auto* e = findObjectOfType<EnemyScript>()) e->FollowPlayerCheck = true;
  if (Prefs::getInt(PrefKeys::PurchaseAcid, 0) == 0) show(AcidButton, false);
}
