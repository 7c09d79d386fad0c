#include "enemies/ObjectHitGroundScript.h"

#include "ads/AdManager.h"
#include "enemies/EnemyScript.h"
#include "interaction/PlayerHealthScript.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace bz;

BZ_COMPONENT(ObjectHitGroundScript) {
  t.field("Sound", &ObjectHitGroundScript::Sound);
  t.field("Map", &ObjectHitGroundScript::Map);
  t.field("WatchAdButton", &ObjectHitGroundScript::WatchAdButton);
  t.op("ShowRewardedVideo", &ObjectHitGroundScript::ShowRewardedVideo);
  t.op("OnVideoComplete_fun", &ObjectHitGroundScript::OnVideoComplete_fun);
  t.op("onComplete", &ObjectHitGroundScript::onComplete);
}

void ObjectHitGroundScript::OnTriggerEnter(Collider* other) {
  if (!other) return;
  // The object's solid body and its trigger volume both meet what comes in: one meeting is
  // one report, or the enemy would be sent on twice (two routines, two traps).
  if (!touching_.enter(other)) return;
  auto* rb = gameObject()->getComponent<Rigidbody>();
  // In the hand it is not falling anywhere.
  if (rb && !rb->detectCollisions) return;
  GameObject* o = other->gameObject();
  // Only a landing is heard: an object that the level set down on the floor, or that slid
  // onto it, has made no sound, and would otherwise call her to it as the level starts.
  const bool landed = !rb || -rb->velocity().y >= kLandingSpeed;
  if (landed && o->compareTag("Floor")) {
    if (Sound) Sound->play();
    EnemyScript::ObjectHitonGroundCheck = true;
    log("This " + gameObject()->name);
    if (auto* health = findObjectOfType<PlayerHealthScript>()) health->NoiseSource = gameObject();
  }
  if (o->compareTag("Enemy") || o->compareTag("Enemy1")) {
    EnemyScript::ObjectHitonGroundCheck = false;
    if (auto* e = findObjectOfType<EnemyScript>()) e->ResetPatrollingFunction();
  }
}

void ObjectHitGroundScript::OnTriggerExit(Collider* other) { touching_.exit(other); }

void ObjectHitGroundScript::OnDisable() { touching_.clear(); }

void ObjectHitGroundScript::ShowRewardedVideo() {
  if (!Vantrel::AdManager::instance) return;
  // The manager calls back on the game thread after a completed video; the callback only
  // reaches this component while it is alive.
  Vantrel::AdManager::instance->ShowRewardBasedVideo([self = this, go = gameObject()] {
    if (!go->isDestroyed() && go->activeInHierarchy()) self->OnVideoComplete_fun();
  });
}

void ObjectHitGroundScript::OnVideoComplete_fun() { startCoroutine(onComplete()); }

Routine ObjectHitGroundScript::onComplete() {
  co_await WaitForSeconds(1.0f);
  if (Map) Map->setActive(true);
  if (WatchAdButton) WatchAdButton->setActive(false);
  co_await WaitForSeconds(kMapSeconds);
  if (Map) Map->setActive(false);
  if (WatchAdButton) WatchAdButton->setActive(true);
}
