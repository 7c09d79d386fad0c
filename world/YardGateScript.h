#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace bz { class Animator; }

// The yard gate's sensor: the gate swings open when something it opens for comes near (the
// escape car from inside, a visitor from the road). A player on foot is not let out.
class YardGateScript : public bz::Component {
 public:
  bz::Animator* GateAnim = nullptr;      // boolean "Open"
  std::vector<std::string> OpenFor;      // tags of the colliders it opens for

  void OnTriggerEnter(bz::Collider* other) override;
};
