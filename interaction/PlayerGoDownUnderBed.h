#pragma once
#include "platform/core/component.h"

namespace bz { class Transform; }

// Marks a bed the player can crawl under; hiding there is a matter of the bed's height and the
// player's body, so it does nothing itself.
class PlayerGoDownUnderBed : public bz::Component {
 public:
  bz::Transform* TempPostion = nullptr;   // not used
};
