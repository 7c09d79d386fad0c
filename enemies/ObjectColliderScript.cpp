/*
 * Makes the body non-kinematic when a collider tagged "Player" enters, handing it to the physics
 * simulation; nothing here reverses that.
 */
#include "enemies/ObjectColliderScript.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace bz;

BZ_COMPONENT(ObjectColliderScript) { t.field("rb", &ObjectColliderScript::rb); }

void ObjectColliderScript::OnTriggerEnter(Collider* other) {
  if (other && rb && other->gameObject()->compareTag("Player")) rb->isKinematic = false;
}
