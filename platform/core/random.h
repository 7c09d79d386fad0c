#pragma once
#include <cstdint>

namespace bz {

// Seeded game random. Integer ranges exclude the top, float ranges include both ends.
class Random {
 public:
  static void seed(uint64_t s);
  static int range(int minInclusive, int maxExclusive);   // returns min when max <= min
  static float range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
};

}  // namespace bz
