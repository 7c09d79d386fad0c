#pragma once
#include "platform/core/component.h"

class DoorRotationLite;

// A trigger volume across a doorway: the door swings open for an enemy walking in and shuts
// again behind the last one to leave, if it was shut when she came.
class DoorOpenWhenEnemyHitScript : public bz::Component {
 public:
  bz::GameObject* Door = nullptr;

  void Start() override;
  void OnTriggerEnter(bz::Collider* other) override;
  void Update() override;
  void OnTriggerExit(bz::Collider* other) override;
  void OnDisable() override;

  // How far the door stands from its shut rotation, in degrees.
  float openAngle() const;
  int enemiesInside() const { return inside_; }

 private:
  static bool isEnemy(const bz::Collider* c);
  void decide();
  DoorRotationLite* door_ = nullptr;
  int inside_ = 0;
  bool openedHere_ = false;
};
