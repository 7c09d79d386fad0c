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
  bz::Text* lives_text = nullptr;   // "Lives N" beside the countdown, where a screen shows one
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
  void showLives();
  int32_t shownLives_ = -1;
};
