#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/render/material.h"

namespace bz {

// Draws a mesh with a material. Without a material asset the inline colour/texture fields
// describe the surface.
class MeshRenderer : public Component {
 public:
  std::string mesh = "box";         // "box", "plane", "quad", "cylinder", "sphere", "capsule"
  Material* material = nullptr;     // shared asset
  Color color = Color::white();     // inline surface without a material; with one, a tint over its colour
  std::string texture;
  Vec2 tiling{1, 1};
  Color emission = Color::black();  // glow, added to the material's
  bool castShadows = true;
  bool receiveShadows = true;

  // This renderer's own copy (made on first call), so changing it leaves other users of the
  // shared material alone: getMaterial()->setColor("_EmissionColor", c).
  Material* getMaterial();
  // What is drawn: the own copy, else the shared material, else nullptr (inline fields).
  const Material* drawnMaterial() const { return instance_ ? instance_.get() : material; }
  // The colour and glow drawn: the material's tinted by this renderer's own, or the inline ones.
  Color drawnColor() const;
  Color drawnEmission() const;
  bool transparent() const { return drawnColor().a < 0.999f; }

  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;

  // The renderer's bookkeeping for static batches: renderers that stay still are merged into
  // a few big meshes, and leave them when they move, change mesh, surface or shadow flags, or
  // are hidden.
  struct BatchState {
    uint64_t version = 0;
    const Material* material = nullptr;
    std::string mesh;
    bool castShadows = false, receiveShadows = false;
    Color color, emission;
    int stillFrames = 0;
    int group = -1;   // static batch it is drawn in, -1 drawn alone
  };
  mutable BatchState batchState;
  // Set when a batched renderer was hidden or destroyed, so its batch must be rebuilt.
  static bool batchesDirty();
  static void clearBatchesDirty();

 private:
  std::unique_ptr<Material> instance_;
  LiveLink live_;   // in the render system's list while shown
};

}  // namespace bz
