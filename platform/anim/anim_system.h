#pragma once
#include "platform/core/live_list.h"
#include "platform/core/world.h"

namespace bz {

class Animator;
class ParticleSystem;

// Steps every active animator and particle system after Update and the routines.
class AnimSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "anim"; }
  SystemOrder order() const override { return SystemOrder::Animation; }
  void afterUpdate(float dt) override;

  // Live animators and particle systems (the renderer draws the particles).
  LiveList<Animator>& animators() { return animators_; }
  LiveList<ParticleSystem>& particleSystems() { return particles_; }

 private:
  LiveList<Animator> animators_;
  LiveList<ParticleSystem> particles_;
};

}  // namespace bz
