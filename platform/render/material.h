#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/core/assets.h"

namespace bz {

// Surface description. Data files live in assets/materials/NAME.json:
//   { "color": [r,g,b,a] | "#rrggbb", "texture": "wallpaper#2" | "textures/x.png",
//     "tiling": [u, v], "emission": [r,g,b], "smoothness": 0.2, "bump": 1.0, "unlit": false,
//     "colors": { "_SomeColor": [...] } }
// A name that is not a file but a procedural texture ("wood") gives a plain material with it.
// Named colour properties: "_Color" is the base colour, "_EmissionColor" the glow; any other
// name is kept for whoever reads it.
class Material : public Asset {
 public:
  static constexpr const char* kAssetKind = "material";
  Color color = Color::white();
  Color emission = Color::black();
  std::string texture;
  Vec2 tiling{1, 1};
  float smoothness = 0.2f;   // 0 matte .. 1 glossy highlights
  float bump = 1.0f;         // strength of the texture's relief
  bool unlit = false;

  void setColor(std::string_view property, const Color& c);
  Color getColor(std::string_view property) const;
  bool hasProperty(std::string_view property) const;
  bool transparent() const { return color.a < 0.999f; }

  // Fills from a data-file object; faults are logged against `file` and the rest still applies.
  bool read(const nlohmann::json& j, const std::string& file);
  std::unique_ptr<Material> clone() const;

  std::map<std::string, Color, std::less<>> extraColors;
};

// Serves Assets::find<Material>(name): assets/materials/NAME.json, else a procedural texture name.
void installMaterialProvider();
std::unique_ptr<Material> loadMaterial(std::string_view name);

}  // namespace bz
