#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz { class Prefab; }

// Keyboard door user on the player: looks along the camera's centre line and swings the door
// in reach while the key named by Character is held.
class DoorDetectionLite : public bz::Component {
 public:
  bz::Prefab* TextTemplate = nullptr;
  bz::GameObject* TextTemplateInstance = nullptr;
  bool TextActive = false;
  bz::Prefab* CrosshairTemplate = nullptr;
  bz::GameObject* CrosshairTemplateInstance = nullptr;
  float Reach = 4.0f;
  bool InReach = false;
  std::string Character = "e";
  bz::Color DebugRayColor = bz::Color::white();

  void Start() override;
  void Update() override;
};
