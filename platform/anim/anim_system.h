#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/world.h"

namespace bz {

class Animator;
class ParticleSystem;

// Components that enable and disable themselves in and out of a per-frame list. Removal
// during a pass leaves a hole that the next pass closes, so events that hide objects while
// the list is walked are safe.
template <class T> class ActiveList {
 public:
  void add(T* p) { items_.push_back(p); }
  void remove(T* p) {
    auto it = std::find(items_.begin(), items_.end(), p);
    if (it != items_.end()) { *it = nullptr; holes_ = true; }
  }
  template <class Fn> void forEach(Fn&& fn) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (T* p = items_[i]) fn(p);
    if (holes_) { std::erase(items_, nullptr); holes_ = false; }
  }
  size_t size() const { return items_.size(); }
 private:
  std::vector<T*> items_;
  bool holes_ = false;
};

// Steps every active animator and particle system after Update and the routines.
class AnimSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "anim"; }
  int order() const override { return 20; }
  void afterUpdate(float dt) override;

  static ActiveList<Animator>& animators();
  static ActiveList<ParticleSystem>& particleSystems();
};

}  // namespace bz
