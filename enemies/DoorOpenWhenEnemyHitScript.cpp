#include "enemies/DoorOpenWhenEnemyHitScript.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "world/DoorRotationLite.h"

using namespace bz;

BZ_COMPONENT(DoorOpenWhenEnemyHitScript) { t.field("Door", &DoorOpenWhenEnemyHitScript::Door); }

// A request toggles the door: shut on the way in (when someone left it open) and open on the
// way out would have her walk through a shut door. So the volume asks only for what is needed:
// open while an enemy is inside, shut again once the last has left if it was shut before, and
// it keeps asking while a swing is still running or someone shuts the door on her.

void DoorOpenWhenEnemyHitScript::Start() {
  if (Door) door_ = Door->getComponent<DoorRotationLite>();
}

bool DoorOpenWhenEnemyHitScript::isEnemy(const Collider* c) {
  return c && (c->gameObject()->compareTag("Enemy") || c->gameObject()->compareTag("Enemy1"));
}

float DoorOpenWhenEnemyHitScript::openAngle() const {
  if (!door_) return 0;
  const Transform* turned = door_->hinge ? &door_->hinge->transform() : door_->transform();
  const Quat offset = door_->hinge ? Quat(1, 0, 0, 0) : door_->RotationOffset;
  const Quat shut = glm::angleAxis(glm::radians(-door_->InitialAngle), kUp) * offset;
  return angleBetween(turned->rotation() * kForward, shut * kForward);
}

void DoorOpenWhenEnemyHitScript::decide() {
  if (!door_ || door_->RotationPending) return;
  const bool open = openAngle() >= door_->RotationAngle / 2;
  if (inside_ > 0 && !open) {
    openedHere_ = true;
    startCoroutine(door_->Move());
  } else if (inside_ == 0 && openedHere_) {
    openedHere_ = false;
    if (open) startCoroutine(door_->Move());
  }
}

void DoorOpenWhenEnemyHitScript::Update() { decide(); }

void DoorOpenWhenEnemyHitScript::OnTriggerEnter(Collider* other) {
  if (!isEnemy(other)) return;
  ++inside_;
  decide();
}

void DoorOpenWhenEnemyHitScript::OnTriggerExit(Collider* other) {
  if (!isEnemy(other)) return;
  if (inside_ > 0) --inside_;
  decide();
}

void DoorOpenWhenEnemyHitScript::OnDisable() { inside_ = 0; }
