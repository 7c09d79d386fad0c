/*
 * Advances live animators first, then particle systems, so particles simulate after this frame's
 * poses are written; disabled components and inactive objects are skipped.
 */
#include "platform/anim/anim_system.h"

#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/core/game_object.h"

namespace bz {

void AnimSystem::afterUpdate(float dt) {
  for (Animator* a : animators_.walk())
    if (a->enabled() && a->gameObject()->activeInHierarchy()) a->step(dt);
  for (ParticleSystem* p : particles_.walk())
    if (p->enabled() && p->gameObject()->activeInHierarchy()) p->simulate(dt);
}

BZ_SYSTEM(AnimSystem);

}  // namespace bz
