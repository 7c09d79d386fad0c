#pragma once
#include "platform/core/component.h"

namespace bz { class GameObject; }

// Hands over from an opening camera shot to what follows it, once per scene load.
class StartGameCameraScript : public bz::Component {
 public:
  bz::GameObject* Camera = nullptr;
  bz::GameObject* Player = nullptr;
  bz::GameObject* Canvas = nullptr;   // the on-screen controls

  void GameStartFunction();
};
