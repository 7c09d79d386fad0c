#pragma once
#include "platform/core/component.h"

// The goal of a level's objective: a trigger volume that completes the objective (the
// session's TaskComplete) when the player walks into it. It sits where `place` is, so a level
// can name a spot of the shared house rather than copy its coordinates. The controller shows
// it only while its objective is the current one.
class ObjectiveTrigger : public bz::Component {
 public:
  bz::Transform* place = nullptr;
  bool done = false;

  void OnEnable() override;
  void OnTriggerEnter(bz::Collider* other) override;
};
