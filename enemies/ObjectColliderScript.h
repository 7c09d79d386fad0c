#pragma once
#include "platform/core/component.h"

namespace bz { class Rigidbody; }

// A prop standing on furniture: the player brushing against its trigger volume lets it fall.
class ObjectColliderScript : public bz::Component {
 public:
  bz::Rigidbody* rb = nullptr;
  void OnTriggerEnter(bz::Collider* other) override;
};
