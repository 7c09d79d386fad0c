#pragma once
#include "platform/core/component.h"

namespace bz { class GameObject; }

// Whatever it guards goes dark 6 s after this object is shown, every time it is shown.
class ScreenOff : public bz::Component {
 public:
  bz::GameObject* Screen = nullptr;

  void OnEnable() override;
  bz::Routine ScreenOffTimeDelay();
};
