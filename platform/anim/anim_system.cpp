#include "platform/anim/anim_system.h"

#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/core/game_object.h"

namespace bz {

// Never destroyed: components torn down at process exit still take themselves off.
ActiveList<Animator>& AnimSystem::animators() {
  static auto* list = new ActiveList<Animator>;
  return *list;
}

ActiveList<ParticleSystem>& AnimSystem::particleSystems() {
  static auto* list = new ActiveList<ParticleSystem>;
  return *list;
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
