#pragma once
#include "platform/core/component.h"

namespace bz { class GameObject; }

// The ending camera; its shot ends by bringing up the end panel.
class EndCameraScript : public bz::Component {
 public:
  bz::GameObject* EndPanel = nullptr;

  void EndGamePanel();
};
