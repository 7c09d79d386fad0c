#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace bz { class Animator; class AudioSource; class NavMeshAgent; class Transform; }

// The third character of the intro: walks up to the door, which opens for it, and on through
// it when the intro says so; the door shuts behind it and the loading screen takes over.
class ThirdCharacterAIScript : public bz::Component {
 public:
  bz::NavMeshAgent* Agent = nullptr;
  std::vector<bz::Transform*> Target;   // in order; the walk needs at least two
  bz::Animator* anim = nullptr;
  bz::Animator* DoorAnim = nullptr;
  int32_t targetIndexValue = 0;
  bz::AudioSource* audioSource = nullptr;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(bz::Collider* other) override;

  void NextPathSetFunction();
  bz::Routine DoorOpenTimeDelay();

 private:
  bz::Transform* currentTarget() const;
};
