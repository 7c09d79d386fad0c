#pragma once
#include <cstdint>

#include "platform/core/component.h"

namespace bz {
class Text;
}

// Refills up to five lives, one every ten minutes of wall-clock time, across restarts, and
// shows the countdown to the next one.
class LifeTimerCounter : public bz::Component {
 public:
  float timer = 0.0f;
  int32_t score = 0;
  bz::Text* life_timer = nullptr;
  static int32_t lives;
  static int32_t mint;
  static int32_t sec;

  void Start() override;
  void Update() override;
  void TimeDelay();

 private:
  void savedate();
  float checkdate();
  void show(const char* text);
};
