#pragma once
#include <utility>
#include <vector>

namespace bz { class Collider; }

// Counts, per collider that came in, how many of an object's own colliders it is touching, so
// a meeting reported once for each of them (a body and its trigger volume) is one meeting.
class TouchCount {
 public:
  // True for the first of the reports of one meeting.
  bool enter(const bz::Collider* other) { return ++slot(other) == 1; }
  void exit(const bz::Collider* other) {
    int& n = slot(other);
    if (n > 0) --n;
  }
  void clear() { touching_.clear(); }

 private:
  int& slot(const bz::Collider* c) {
    for (auto& t : touching_)
      if (t.first == c) return t.second;
    for (auto& t : touching_)
      if (t.second <= 0) {
        t = {c, 0};
        return t.second;
      }
    touching_.push_back({c, 0});
    return touching_.back().second;
  }
  std::vector<std::pair<const bz::Collider*, int>> touching_;
};
