#pragma once
#include "platform/core/component.h"

// The cross the player can raise: while it is up no enemy strikes.
class cross_ : public bz::Component {
 public:
  static bool crossOn;
};
