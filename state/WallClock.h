#pragma once
#include <cstdint>

// The wall clock as UTC ticks of 100 ns since 0001-01-01 00:00:00. Tests set it.
class WallClock {
 public:
  static int64_t utcTicks();
  static void set(int64_t utcTicks);   // from now on the clock reads this (tests)
  static void advance(double seconds); // moves a set clock on
  static void useSystem();             // back to the real clock
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;   // 1970-01-01 in ticks
};
