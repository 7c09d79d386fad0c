/*
 * Moves the goal to its marker on enabling and reports the objective to the session once, when the
 * player enters.
 */
#include "state/ObjectiveTrigger.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "state/GameManager.h"

using namespace bz;

BZ_COMPONENT(ObjectiveTrigger) {
  t.field("place", &ObjectiveTrigger::place);
  t.field("done", &ObjectiveTrigger::done);
}

void ObjectiveTrigger::OnEnable() {
  if (place && !place->gameObject()->isDestroyed()) transform()->setPosition(place->position());
}

void ObjectiveTrigger::OnTriggerEnter(Collider* other) {
  if (done || !other) return;
  bool player = false;
  // The collider may belong to a child of the player, so its parents are searched for the tag too.
  for (Transform* t = other->transform(); t && !player; t = t->parent()) player = t->gameObject()->compareTag("Player");
  if (!player) return;
  // Set before the report, so a second entry returns early.
  done = true;
  log("Objective reached at " + gameObject()->path());
  GameManager::Instance().TaskComplete();
}
