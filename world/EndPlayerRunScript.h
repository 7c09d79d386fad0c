#pragma once
#include "platform/core/component.h"

namespace bz { class Animator; class NavMeshAgent; class Transform; }

// The on-foot ending: the player's avatar runs off from the house across the grounds.
class EndPlayerRunScript : public bz::Component {
 public:
  bz::NavMeshAgent* Agent = nullptr;
  bz::Transform* Target = nullptr;
  bz::Animator* Anim = nullptr;

  void Start() override;
  void OnTriggerEnter(bz::Collider* other) override;
};
