#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/live_list.h"

namespace bz {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// A light on its object; spots and directional lights shine along the object's forward (+Z).
// Game code flickers a light by changing intensity or toggling enabled.
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color{1.0f, 0.85f, 0.6f, 1.0f};
  float intensity = 1.0f;
  float range = 8.0f;        // metres; point and spot light reach nothing beyond
  float spotAngle = 50.0f;   // full cone angle, degrees
  bool shadows = false;      // casts shadows (spot and directional lights)

  void OnEnable() override;
  void OnDisable() override;

  // The renderer's bookkeeping: the box the light reaches (walls, floor and ceiling round it,
  // see LightReach) and what it was worked out from.
  struct ReachState {
    uint64_t version = ~0ull, surfaces = ~0ull;
    float range = -1.0f;
    Vec3 lo{0.0f}, hi{0.0f};
  };
  mutable ReachState reachState;

 private:
  LiveLink live_;   // in the render system's list while shown
};

}  // namespace bz
