#include "platform/anim/anim_system.h"

#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/core/game_object.h"

namespace bz {

ActiveList<Animator>& AnimSystem::animators() {
  static ActiveList<Animator> list;
  return list;
}

ActiveList<ParticleSystem>& AnimSystem::particleSystems() {
  static ActiveList<ParticleSystem> list;
  return list;
}

void AnimSystem::afterUpdate(float dt) {
  animators().forEach([dt](Animator* a) {
    if (a->enabled() && a->gameObject()->activeInHierarchy()) a->step(dt);
  });
  particleSystems().forEach([dt](ParticleSystem* p) {
    if (p->enabled() && p->gameObject()->activeInHierarchy()) p->simulate(dt);
  });
}

BZ_SYSTEM(AnimSystem);

}  // namespace bz
