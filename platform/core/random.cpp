/*
 * Draws every number from one shared 64-bit Mersenne Twister that starts from a fixed seed, so
 * without a reseed the same calls repeat the same sequence.
 */
#include "platform/core/random.h"

#include <random>

namespace bz {
namespace {
std::mt19937_64& engine() {
  static std::mt19937_64 e(12345);
  return e;
}
}  // namespace

void Random::seed(uint64_t s) { engine().seed(s); }

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // The distribution includes its upper bound, hence hi - 1.
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(engine());
}

float Random::range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  // Both ends reachable: draw on a 2^24 grid that includes 1.0.
  const uint64_t steps = 1u << 24;
  const float u = float(engine()() % (steps + 1)) / float(steps);
  return lo + (hi - lo) * u;
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace bz
