/*
 * Moves the bullet toward the interaction component's TargetedEnemy at a fixed speed and removes
 * it when its time is up.
 */
#include "interaction/BulletMoveScript.h"

#include "interaction/DetectObjectThroughRayCast.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(BulletMoveScript) {
  t.field("speed", &BulletMoveScript::speed);
  t.field("lifeTime", &BulletMoveScript::lifeTime);
}

void BulletMoveScript::Start() { destroy(gameObject(), lifeTime); }

void BulletMoveScript::Update() {
  // The playing interaction component is the static instance; a search only when it is not.
  DetectObjectThroughRayCast* d = DetectObjectThroughRayCast::instance;
  if (!d || !d->isActiveAndEnabled()) d = findObjectOfType<DetectObjectThroughRayCast>();
  // Without a live target the bullet stays where it is until its lifetime ends.
  if (!d || !d->TargetedEnemy || d->TargetedEnemy->isDestroyed()) return;
  Transform* t = transform();
  // The step is capped at the target: at 18 units per second a 0.02 s frame moves 0.36 units, or
  // less when the enemy is nearer.
  t->setPosition(moveTowards(t->position(), d->TargetedEnemy->transform().position(), speed * Time::deltaTime()));
}
