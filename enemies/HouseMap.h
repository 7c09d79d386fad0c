#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz { class RectTransform; }

// The map of the house shown for a rewarded video: a plan of each storey, and on it where the
// player and the enemies are, moved while the map is up.
class HouseMap : public bz::Component {
 public:
  bz::Transform* house = nullptr;   // the house's root: the plan is in its space
  float scale = 26.0f;              // map units per metre
  std::vector<bz::RectTransform*> storeys;   // Basement, Ground, First, Attic
  bz::RectTransform* player = nullptr;
  bz::RectTransform* belzora = nullptr;
  bz::RectTransform* hulvek = nullptr;
  bz::GameObject* Belzora = nullptr;
  bz::GameObject* Hulvek = nullptr;

  // Storey floors in house space; a point belongs to the highest floor below it (0.5 m slack).
  static constexpr float kFloors[4] = {-3.2f, 0.0f, 3.2f, 6.6f};
  static constexpr float kWidth = 16.0f, kDepth = 12.0f;

  void OnEnable() override;
  void Update() override;
  // Where a point of the world lies on the map (relative to the map's centre), and on which
  // storey; false when it is outside the house.
  bool place(const bz::Vec3& world, bz::Vec2& at, int& storey) const;

 private:
  void mark(bz::RectTransform* m, const bz::GameObject* who) const;
  bz::GameObject* player_ = nullptr;
};
