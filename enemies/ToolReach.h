#pragma once
#include "platform/core/component.h"

namespace bz { class Collider; }

// A tool's reach in front of the hands: its trigger volume takes part in physics only while the
// tool is in the hands. The object itself stays shown, so the tool's own timed calls (the end of
// a takedown, of a blinding) run whatever is held meanwhile.
class ToolReach : public bz::Component {
 public:
  bz::GameObject* tool = nullptr;     // the model in the hands
  bz::Collider* volume = nullptr;     // the reach; this object's first collider when not set
  void Start() override;
  void Update() override;
};
