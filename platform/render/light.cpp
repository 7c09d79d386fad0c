/*
 * Keeps a light in the render system's list while it is enabled, and registers its fields and type
 * names for scene data.
 */
#include "platform/render/light.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace bz {

void Light::OnEnable() {
  // Without a render system the light joins no list.
  if (auto* render = World::get().system<RenderSystem>()) render->lights().add(this, live_);
}

void Light::OnDisable() { live_.leave(); }

// Both spellings map to one value: "Spot" and "spot" match, "SPOT" has no entry.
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
