#pragma once
// Figures of a run of per-frame timings: the median says what a frame usually costs, the mean
// and the tail what the spikes add (sight searches, path queries, saves).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace bz::bench {

inline double mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

// The q-quantile (0..1) by nearest rank.
inline double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(q * double(v.size())));
  return v[i];
}

inline double median(const std::vector<double>& v) { return quantile(v, 0.5); }

// median, mean, p99 and max under the given unit suffix ("us", "ms").
inline void report(benchmark::State& state, const std::vector<double>& v, const std::string& unit) {
  state.counters["median_" + unit] = median(v);
  state.counters["mean_" + unit] = mean(v);
  state.counters["p99_" + unit] = quantile(v, 0.99);
  state.counters["max_" + unit] = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace bz::bench
