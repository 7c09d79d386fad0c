#pragma once
#include "platform/core/component.h"

namespace bz { class Animator; class GameObject; class NavMeshAgent; class Transform; }

// The first character of the intro: walks in through the gate to its mark, where the gate
// shuts behind it; the intro then turns it about and has it step back.
class CharacterAIScript : public bz::Component {
 public:
  bz::NavMeshAgent* Agent = nullptr;
  bz::Transform* player = nullptr;
  bz::Animator* anim = nullptr;
  bz::Animator* GateAnim = nullptr;
  bz::GameObject* OhNoText = nullptr;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(bz::Collider* other) override;

  void StartAnimationAginPlay();
  void BackStepAnimation();
};
