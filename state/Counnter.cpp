/*
 * Measures wall-clock time since a stamp kept in preferences, with the newest stamp held in memory
 * to spare the store. saveStamp refreshes the held copy and writes it on a throttle,
 * secondsSinceStamp prefers that copy while it is unwritten, and flushStamps stores it on
 * lifecycle events. savedate and checkdate apply these to savelocation, which Awake sets, so they
 * belong after Awake.
 */
#include "state/Counnter.h"

#include <charconv>
#include <cstdio>

#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/core/registry.h"
#include "state/PrefKeys.h"
#include "state/WallClock.h"

Counnter* Counnter::instance = nullptr;

BZ_COMPONENT(Counnter) {
  t.field("currentdate", &Counnter::currentdate);
  t.field("oldDate", &Counnter::oldDate);
  t.field("savelocation", &Counnter::savelocation);
  t.field("differance", &Counnter::differance);
  t.op("savedate", &Counnter::savedate);
}

namespace {
constexpr uint64_t kLocalKind = 0x8000'0000'0000'0000ull;
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;

// The newest stamp of the one key the game stamps, and when it last reached the store.
struct HeldStamp {
  std::string key;
  int64_t ticks = 0;
  int64_t writtenAt = 0;
  bool dirty = false;
};
// One record serves the whole process, built on first use, so it is ready whichever static object
// asks first.
HeldStamp& held() {
  static HeldStamp h;
  return h;
}

void writeStamp(HeldStamp& h, int64_t now) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(Counnter::pack(h.ticks)));
  bz::Prefs::setString(h.key, buf);
  h.writtenAt = now;
  h.dirty = false;
}

struct FlushOnLifecycle {
  FlushOnLifecycle() {
    bz::App::addLifecycleListener([](bz::AppEvent e) {
      if (e == bz::AppEvent::FocusLost || e == bz::AppEvent::Paused || e == bz::AppEvent::Quitting) Counnter::flushStamps();
    });
  }
} flushOnLifecycle;
}  // namespace

int64_t Counnter::pack(int64_t utcTicks) { return int64_t(uint64_t(utcTicks) | kLocalKind); }

int64_t Counnter::unpack(std::string_view text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text with trailing characters, such as "12ab", counts as no number too.
  if (ec != std::errc() || end != text.data() + text.size()) v = 1;
  return int64_t(uint64_t(v) & kTicksMask);
}

void Counnter::saveStamp(std::string_view key) {
  HeldStamp& h = held();
  const int64_t now = WallClock::utcTicks();
  if (h.key != key) {
    // Only one key is held at a time, so an unwritten stamp for the old key must be stored here or
    // be lost.
    if (h.dirty) writeStamp(h, now);
    h = HeldStamp{std::string(key)};
  }
  h.ticks = now;
  h.dirty = true;
  const bool stored = bz::Prefs::hasKey(key);
  // If the clock is set back, the elapsed time turns negative; without the last test, writes would
  // stop until the clock caught up.
  if (!stored || now - h.writtenAt >= WallClock::kTicksPerSecond || now < h.writtenAt) writeStamp(h, now);
}

void Counnter::flushStamps() {
  HeldStamp& h = held();
  // The key test keeps a flush from bringing back a stamp after the store was erased.
  if (h.dirty && bz::Prefs::hasKey(h.key)) writeStamp(h, WallClock::utcTicks());
}

float Counnter::secondsSinceStamp(std::string_view key, int64_t* nowOut, int64_t* diffOut) {
  const int64_t now = WallClock::utcTicks();
  HeldStamp& h = held();
  // A held stamp counts while the store still has one; an erased store forgets it too.
  const bool useHeld = h.key == key && h.dirty && bz::Prefs::hasKey(key);
  const int64_t then = useHeld ? h.ticks : unpack(bz::Prefs::getString(key, PrefKeys::lastsavedate1Absent));
  const int64_t diff = now - then;
  if (nowOut) *nowOut = now;
  if (diffOut) *diffOut = diff;
  return float(double(diff) / double(WallClock::kTicksPerSecond));
}

void Counnter::Awake() {
  savelocation = PrefKeys::lastsavedate1;
  instance = this;
}

void Counnter::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Counnter::savedate() { saveStamp(savelocation); }

float Counnter::checkdate() { return secondsSinceStamp(savelocation, &currentdate, &differance); }
