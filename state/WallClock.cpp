/*
 * Answers with the system time or a stored tick count, chosen by one flag: set and advance switch
 * to the stored count, useSystem switches back.
 */
#include "state/WallClock.h"

#include <chrono>

namespace {
bool gFixed = false;
int64_t gTicks = 0;
}  // namespace

int64_t WallClock::utcTicks() {
  if (gFixed) return gTicks;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // One tick is 100 ns, so one second after 1970 adds 1'000'000'000 / 100 = 10'000'000 ticks to
  // the epoch.
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

void WallClock::set(int64_t utcTicks) {
  gFixed = true;
  gTicks = utcTicks;
}

void WallClock::advance(double seconds) {
  // A running clock is first frozen at the current time; advance(1.5) then adds 15'000'000 ticks.
  if (!gFixed) set(utcTicks());
  gTicks += int64_t(seconds * double(kTicksPerSecond));
}

void WallClock::useSystem() { gFixed = false; }
