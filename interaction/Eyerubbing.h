#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace bz { class Animator; class GameObject; class Image; class NavMeshAgent; class Transform; }

// A stand-in figure of the enemy rubbing her eyes: she shuffles to a random patrol point while
// her gauge fills every 10 s.
class Eyerubbing : public bz::Component {
 public:
  bz::NavMeshAgent* Agent = nullptr;
  bz::Transform* Target = nullptr;   // not used
  int32_t value = 0;                 // index of the waypoint she walks to
  std::vector<bz::GameObject*> WayPoints;
  bz::Animator* anim = nullptr;
  bz::Image* RefillImage = nullptr;
  bz::GameObject* RefillImageParent = nullptr;

  void Start() override;
  void Update() override;
};
