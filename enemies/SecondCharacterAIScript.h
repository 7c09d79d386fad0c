#pragma once
#include "platform/core/component.h"

namespace bz { class Animator; class GameObject; class NavMeshAgent; class Transform; }

// The second character of the intro: walks once to its mark and stands there.
class SecondCharacterAIScript : public bz::Component {
 public:
  bz::NavMeshAgent* Agent = nullptr;
  bz::Transform* Target = nullptr;
  bz::Animator* anim = nullptr;
  bz::GameObject* OhNoText = nullptr;   // the first character's line, gone with its shot

  void Start() override;
  void OnTriggerEnter(bz::Collider* other) override;
};
