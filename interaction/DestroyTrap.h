#pragma once
#include "platform/core/component.h"

// A laid trap does not stay for ever: it goes away by itself a while after it was put down.
class DestroyTrap : public bz::Component {
 public:
  void Start() override;
};
