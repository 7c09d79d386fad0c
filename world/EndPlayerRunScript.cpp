/*
 * Sends the agent on this object to Target once, at the start, and lets waypoint triggers switch
 * the animation: WayPoint1 sets Move, WayPoint2 sets EndGame.
 */
#include "world/EndPlayerRunScript.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"

using namespace bz;

BZ_COMPONENT(EndPlayerRunScript) {
  t.field("Agent", &EndPlayerRunScript::Agent);
  t.field("Target", &EndPlayerRunScript::Target);
  t.field("Anim", &EndPlayerRunScript::Anim);
}

void EndPlayerRunScript::Start() {
  // Replaces any Agent set beforehand with the one on this object, or null if there is none.
  Agent = gameObject()->getComponent<NavMeshAgent>();
  if (Agent && Target) Agent->setDestination(Target->position());
}

void EndPlayerRunScript::OnTriggerEnter(Collider* other) {
  if (!other || !Anim) return;
  if (other->compareTag("WayPoint1")) Anim->setBool("Move", true);
  else if (other->compareTag("WayPoint2")) Anim->setBool("EndGame", true);
}
