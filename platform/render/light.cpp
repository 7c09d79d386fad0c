#include "platform/render/light.h"

#include <algorithm>

#include "platform/core/registry.h"

namespace bz {

namespace {
std::vector<Light*>& registry() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

const std::vector<Light*>& Light::all() { return registry(); }

void Light::OnEnable() {
  if (!listed_) registry().push_back(this);
  listed_ = true;
}

void Light::OnDisable() {
  if (!listed_) return;
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  listed_ = false;
}

Light::~Light() { OnDisable(); }

BZ_ENUM(LightType, {{"Point", LightType::Point}, {"Spot", LightType::Spot}, {"Directional", LightType::Directional},
                    {"point", LightType::Point}, {"spot", LightType::Spot}, {"directional", LightType::Directional}});

BZ_COMPONENT(Light) {
  t.field("lightType", &Light::type);   // "type" names the component itself in scene data
  t.field("color", &Light::color);
  t.field("intensity", &Light::intensity);
  t.field("range", &Light::range);
  t.field("spotAngle", &Light::spotAngle);
  t.field("shadows", &Light::shadows);
}

}  // namespace bz
