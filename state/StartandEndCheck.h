#pragma once
#include "platform/core/component.h"

namespace bz { class GameObject; }

// Decides, when a house scene opens, whether it plays its start sequence (the intro) or its
// end sequence (one of the two endings), by the progress record's run state.
class StartandEndCheck : public bz::Component {
 public:
  bz::GameObject* StartThings = nullptr;
  bz::GameObject* EndThings = nullptr;
  bz::GameObject* EndCamera = nullptr;
  bz::GameObject* StartDoor = nullptr;
  bz::GameObject* EndDoor = nullptr;
  bz::GameObject* CarENDGame = nullptr;
  bz::GameObject* PlayerEndGame = nullptr;
  bz::GameObject* SkipButton = nullptr;
  bz::GameObject* EndSiund = nullptr;
  bz::GameObject* Loading = nullptr;   // shown by the intro's last character when it is in

  void Awake() override;
  void Start() override;

  void NagivateTo();
};
