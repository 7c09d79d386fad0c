#pragma once
#include "platform/core/component.h"

// The pistol's bullet: flies straight at the enemy the interaction ray last rested on, read
// afresh every frame. A bullet is removed lifeTime seconds after it was fired, so shots that
// never reach an enemy do not pile up.
class BulletMoveScript : public bz::Component {
 public:
  float speed = 18.0f;     // units per second
  float lifeTime = 4.0f;   // seconds

  void Start() override;
  void Update() override;
};
