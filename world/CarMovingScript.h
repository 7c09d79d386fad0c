#pragma once
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace bz { class GameObject; }

// The escape car in the game-play scene. It stands until the car key writes a forward step
// into `z`, then moves that far along its own axes every frame until it meets the "End"
// volume at the gate, where the screen fades and the ending scene is loaded.
class CarMovingScript : public bz::Component {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bz::GameObject* EndFadePanel = nullptr;

  void Update() override;
  void OnTriggerEnter(bz::Collider* other) override;
  void OnCollisionEnter(const bz::Collision& c) override;

  bz::Routine EndGameFunction();

 private:
  void reachedEnd();
  bool ending_ = false;   // the car is several colliders: only the first to touch the end counts
};
