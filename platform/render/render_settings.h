#pragma once
#include <cmath>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"

namespace bz {

// Scene-wide look. A scene sets it in its settings: "render": { "ambient": [r,g,b],
// "fog": true, "fogColor": [r,g,b], "fogDensity": 0.09, "exposure": 1.0, "vignette": 0.45,
// "grain": 0.04, "antialias": true, "shadowDistance": 25, "batchCell": 8, "batchLevels": [-0.15, 3.05] }; a scene without it gets the dark default.
struct RenderSettings {
  Color ambientLight{0.045f, 0.045f, 0.06f, 1};
  bool fog = true;
  Color fogColor{0.015f, 0.016f, 0.022f, 1};
  float fogDensity = 0.085f;
  float exposure = 1.0f;
  float vignette = 0.45f;
  bool antialias = true;   // edges smoothed in the grading pass
  float grain = 0.035f;
  float shadowDistance = 25.0f;   // half size of a directional light's shadow box
  // Size in metres of the cubes still things are merged in. A merged batch is lit by the four
  // lights picked for it as a whole, so a house with a lamp a room wants cells about a room big.
  float batchCell = 8.0f;
  // Heights (metres, rising) that still things never merge across, such as the middle of each
  // floor slab of a house: a batch then keeps to one storey, so the floor between hides it.
  std::vector<float> batchLevels;

  static RenderSettings& get();
  static void resetToDefault();
  // Applies the keys present in a scene's "render" object; false if it held a wrong value.
  static bool apply(const nlohmann::json& render);
};

// The player's brightness as the post pass applies it to each display-ready channel (0..1):
// a gamma above 1 lifts the dark end. The settings panel's calibration mark uses it too.
inline float brightnessCurve(float channel, float gamma) { return gamma == 1.0f || gamma <= 0.0f ? channel : std::pow(channel, 1.0f / gamma); }

}  // namespace bz
