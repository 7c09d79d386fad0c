/*
 * Raises the gate's Open flag when a collider enters carrying any of the listed tags; with an
 * empty OpenFor list nothing opens it.
 */
#include "world/YardGateScript.h"

#include "platform/anim/animator.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

using namespace bz;

BZ_COMPONENT(YardGateScript) {
  t.field("GateAnim", &YardGateScript::GateAnim);
  t.field("OpenFor", &YardGateScript::OpenFor);
}

void YardGateScript::OnTriggerEnter(Collider* other) {
  if (!other || !GateAnim) return;
  for (const std::string& tag : OpenFor)
    if (other->compareTag(tag)) {
      GateAnim->setBool("Open", true);
      return;
    }
}
