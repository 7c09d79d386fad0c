#pragma once
#include "platform/core/component.h"

class FixedTouchField;

// Feeds the look field's delta to the first-person controller on the same object.
class MyScripts : public bz::Component {
 public:
  FixedTouchField* TouchField = nullptr;
  void Update() override;
};
