#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/registry.h"

namespace bz {

namespace {
std::vector<MeshRenderer*>& registry() {
  static std::vector<MeshRenderer*> list;
  return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry(); }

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

void MeshRenderer::OnEnable() {
  batchState = BatchState{};
  if (!listed_) registry().push_back(this);
  listed_ = true;
}

void MeshRenderer::OnDisable() {
  if (batchState.group >= 0) gBatchesDirty = true;
  batchState.group = -1;
  if (!listed_) return;
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  listed_ = false;
}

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
