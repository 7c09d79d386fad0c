#pragma once
// What one iteration of a benchmark's loop costs as a percentage of a budget (by default the
// 16.7 ms frame of a 60 Hz phone), timed over the loop itself: a plain number, printed as such.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bz::bench {

class FrameShare {
 public:
  using Clock = std::chrono::steady_clock;
  // Starts timing; make it just before the loop.
  FrameShare() : start_(Clock::now()) {}
  // Time left out (the loop's paused parts).
  void pause() { pausedAt_ = Clock::now(); }
  void resume() { paused_ += Clock::now() - pausedAt_; }
  // Sets "%_of_<budget>ms" once the loop is done.
  void report(benchmark::State& state, double budgetMs = 1000.0 / 60.0) const {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_ - paused_).count();
    const double perIteration = state.iterations() ? ms / double(state.iterations()) : 0.0;
    char name[40];
    std::snprintf(name, sizeof name, "%%_of_%.3gms", budgetMs);
    state.counters[name] = 100.0 * perIteration / budgetMs;
  }

 private:
  Clock::time_point start_, pausedAt_;
  Clock::duration paused_{0};
};

}  // namespace bz::bench
