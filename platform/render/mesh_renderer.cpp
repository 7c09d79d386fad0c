/*
 * Ties a renderer to the render system's list while enabled, works out the colours it is drawn
 * with, and reports when a static batch has lost a member. That report is one flag shared by all
 * renderers, raised in OnDisable and held until clearBatchesDirty.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace bz {

namespace {
bool gBatchesDirty = false;
}
bool MeshRenderer::batchesDirty() { return gBatchesDirty; }
void MeshRenderer::clearBatchesDirty() { gBatchesDirty = false; }

Material* MeshRenderer::getMaterial() {
  if (!instance_) {
    if (material) {
      instance_ = material->clone();
    } else {
      instance_ = std::make_unique<Material>();
      instance_->name = "(inline)";
      instance_->color = color;
      instance_->texture = texture;
      instance_->tiling = tiling;
      instance_->emission = emission;
    }
  }
  return instance_.get();
}

Color MeshRenderer::drawnColor() const {
  const Material* m = drawnMaterial();
  if (!m) return color;
  // Alpha multiplies too, so a tint alone can make an opaque material transparent: 1.0 * 0.5 =
  // 0.5.
  return {m->color.r * color.r, m->color.g * color.g, m->color.b * color.b, m->color.a * color.a};
}

Color MeshRenderer::drawnEmission() const {
  const Material* m = drawnMaterial();
  if (!m) return emission;
  return {m->emission.r + emission.r, m->emission.g + emission.g, m->emission.b + emission.b, 1.0f};
}

void MeshRenderer::OnEnable() {
  // Forgets the previous batch and still-frame count, so a shown renderer starts out drawn alone.
  batchState = BatchState{};
  if (auto* render = World::get().system<RenderSystem>()) render->meshRenderers().add(this, live_);
}

void MeshRenderer::OnDisable() {
  if (batchState.group >= 0) gBatchesDirty = true;
  // Reset after the test above, so a repeated call doesn't raise the flag again.
  batchState.group = -1;
  live_.leave();
}

// Covers destruction while still enabled; after an earlier OnDisable the group is already -1.
MeshRenderer::~MeshRenderer() { OnDisable(); }

BZ_COMPONENT(MeshRenderer) {
  t.field("mesh", &MeshRenderer::mesh);
  t.field("material", &MeshRenderer::material);
  t.field("color", &MeshRenderer::color);
  t.field("texture", &MeshRenderer::texture);
  t.field("tiling", &MeshRenderer::tiling);
  t.field("emission", &MeshRenderer::emission);
  t.field("castShadows", &MeshRenderer::castShadows);
  t.field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace bz
