/*
 * Turns elapsed time into refilled lives and draws the countdown. Update adds the frame time to
 * timer, derives whole seconds in score, reloads the stored lives and, below five, lets TimeDelay
 * spend those seconds. Each time seconds are spent the clock stamp is renewed, so the same stretch
 * is not counted again from the stamp.
 */
#include "state/LifeTimerCounter.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/Counnter.h"
#include "state/PrefKeys.h"

using namespace bz;

int32_t LifeTimerCounter::lives = 5;
int32_t LifeTimerCounter::mint = 10;
int32_t LifeTimerCounter::sec = 0;

BZ_COMPONENT(LifeTimerCounter) {
  t.field("timer", &LifeTimerCounter::timer);
  t.field("score", &LifeTimerCounter::score);
  t.field("life_timer", &LifeTimerCounter::life_timer);
  t.field("lives_text", &LifeTimerCounter::lives_text);
  t.op("TimeDelay", &LifeTimerCounter::TimeDelay);
}

namespace {
struct LivesDump {
  LivesDump() {
    DumpSections::add("lives", [] {
      return nlohmann::json{{"lives", LifeTimerCounter::lives}, {"mint", LifeTimerCounter::mint}, {"sec", LifeTimerCounter::sec}};
    });
  }
} livesDump;
}  // namespace

// The scene's clock stamp when there is one; the same stamp key otherwise.
void LifeTimerCounter::savedate() {
  if (Counnter::instance) Counnter::instance->savedate();
  else Counnter::saveStamp(PrefKeys::lastsavedate1);
}

float LifeTimerCounter::checkdate() {
  if (Counnter::instance) return Counnter::instance->checkdate();
  return Counnter::secondsSinceStamp(PrefKeys::lastsavedate1);
}

void LifeTimerCounter::show(const char* text) {
  // Update reaches this every frame, so the text is assigned only when it differs.
  if (life_timer && life_timer->text != text) life_timer->text = text;
  showLives();
}

void LifeTimerCounter::showLives() {
  // shownLives_ starts at -1, which the range 0 to 5 excludes, so the first call writes the text.
  if (!lives_text || shownLives_ == lives) return;
  shownLives_ = lives;
  char buf[24];
  std::snprintf(buf, sizeof buf, "Lives %d", lives);
  lives_text->text = buf;
}

void LifeTimerCounter::Start() {
  // A provisional value: Update reads the stored lives and falls back on this one when none are
  // stored.
  lives = 5;
  timer = checkdate();
  mint = Prefs::getInt(PrefKeys::mint, mint);
}

// The timer counts from the stored stamp, which is ages back when there is none (thousands of
// years in seconds): the score saturates instead of overflowing, so a long absence refills.
namespace {
int32_t wholeSeconds(float t) {
  // NaN is the one value unequal to itself.
  if (!(t == t)) return 0;
  // Converting an out-of-range float to int is undefined in C++. This literal rounds to 2147483648
  // as a float, so >= also catches that first unrepresentable value.
  if (t >= 2147483647.0f) return INT32_MAX;
  if (t <= -2147483648.0f) return INT32_MIN;
  return int32_t(t);
}
}  // namespace

void LifeTimerCounter::Update() {
  timer += Time::deltaTime();
  score = wholeSeconds(timer);
  // Read again every frame, so lives spent elsewhere through the preferences show up here; a value
  // outside 0 to 5 is clamped and written back.
  lives = Prefs::getInt(PrefKeys::lives, lives);
  if (lives < 0 || lives > 5) {
    lives = lives < 0 ? 0 : 5;
    Prefs::setInt(PrefKeys::lives, lives);
  }
  char buf[32];
  if (lives == 5) {
    mint = 0;
    sec = 0;
    // Renewing the stamp every frame while lives are full means the countdown begins when a life
    // is lost, not earlier.
    savedate();
    timer = checkdate();
    score = 0;
    std::snprintf(buf, sizeof buf, "0%d:%d0", mint, sec);
    show(buf);
  }
  if (lives <= 4) TimeDelay();
}

void LifeTimerCounter::TimeDelay() {
  // 3000 seconds is five lives at 600 seconds each, enough to fill up from zero in one step.
  if (score >= 3000) {
    lives = 5;
    Prefs::setInt(PrefKeys::lives, lives);
    mint = 0;
    Prefs::setInt(PrefKeys::mint, mint);
    sec = 0;
    savedate();
    timer = checkdate();
    score = 0;
  } else if (score >= 600) {
    ++lives;
    Prefs::setInt(PrefKeys::lives, lives);
    savedate();
    timer -= 600.0f;
    score = wholeSeconds(timer);
    timer += checkdate();
  } else if (score >= 60) {
    // A minute that ends with mint at 0 earns a life and wraps to 10, then drops to 9 at once, so
    // the display goes on from 09.
    if (mint == 0) {
      ++lives;
      Prefs::setInt(PrefKeys::lives, lives);
      mint = 10;
    }
    --mint;
    Prefs::setInt(PrefKeys::mint, mint);
    savedate();
    timer -= 60.0f;
    score = wholeSeconds(timer);
    timer += checkdate() + Time::deltaTime();
  } else if (score >= 0) {
    // Counts down within the minute: score 0 shows 59 and score 59 shows 00.
    sec = 59 - score;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "0%d%s%d", mint, sec > 9 ? ":" : ":0", sec);
  show(buf);
}
