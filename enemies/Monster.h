#pragma once
#include <cstdint>
#include <vector>

#include "enemies/TouchCount.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace bz {
class Animator;
class AudioClip;
class Collider;
class NavMeshAgent;
}  // namespace bz

// The stone keeper of the cellar: it stays by its stone, turns and hunts the player who walks
// into it until it is within 1 of them (then never again), flinches from the stick, and rises
// again 60 s after it has died.
class Monster : public bz::Component {
 public:
  bz::Transform* ThisObject = nullptr;   // the part turned about on contact
  bz::Transform* PlayerTarget = nullptr;
  bz::Transform* StoneTarget = nullptr;
  bz::Transform* player = nullptr;
  bz::Transform* Stone = nullptr;
  bz::NavMeshAgent* navComponent = nullptr;
  bool SightThePlayer = false;
  bz::Animator* anim = nullptr;
  float MonsterDistance = 20.0f;
  float MonDistance = 0.0f;
  bool DieTimerCheck = false;
  bool MonsterMove = true;
  bool collidercheck = true;
  int32_t StopCheck = 0;
  int32_t sound = 0;
  static int32_t StoneAnimationCheck;
  static int32_t DistanceCheck;
  bz::Collider* spherecollider = nullptr;
  bz::Collider* capsulecollider = nullptr;
  std::vector<bz::AudioClip*> audioclip;   // 0: the hit

  static constexpr float kReviveSeconds = 60.0f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(bz::Collider* other) override;
  void OnTriggerExit(bz::Collider* other) override;
  void OnDisable() override;
  void PlaySound(int32_t clip);
  void SightFunctionActive();
  bz::Routine DistanceCheckActive();

 private:
  void setAnim(const char* name, bool v);
  void turnAbout();
  bool revivalPending_ = false;
  TouchCount touching_;   // its sphere and its capsule both meet what comes in
};
