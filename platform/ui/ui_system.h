#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/live_list.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace bz {

class Canvas;
class Graphic;
class RectTransform;
class Selectable;

// Lays out every canvas, hit-tests pointers against the visible controls in draw order and
// dispatches pointer events. Runs headless as well as windowed.
class UiSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "ui"; }
  SystemOrder order() const override { return SystemOrder::Ui; }
  void beginFrame() override;   // layout + pointer dispatch from Input's touches
  void objectsFreed() override;

  // Draw list of this frame: visible graphics, back to front.
  struct DrawItem { Graphic* graphic; Vec4 rect; float alpha; };
  const std::vector<DrawItem>& drawList();
  void layout();
  void ensureLayout();   // lays out unless this frame already did
  void focus(class InputField* f);   // the field that typing goes to (nullptr: none)
  class InputField* focused() const { return focused_; }
  // Topmost graphic under a screen point (pixels, origin bottom-left) that takes hits.
  Graphic* hitTest(Vec2 screenPos);
  // Why a control cannot be tapped right now ("" if it can): hidden, not interactable, covered.
  std::string tapBlocker(GameObject* control);
  // Dumps every control: path, kind, visible, interactable, text, fill, color.
  nlohmann::json dump();
  // Every canvas from its Awake until it is destroyed, in that order.
  LiveList<Canvas>& canvases() { return canvases_; }

 private:
  struct Pointer { int id; bool down; GameObject* pressTarget; GameObject* dragTarget; Vec2 pressPos; Vec2 lastPos; };
  void collect(GameObject* obj, Vec4 parentRect, float scale, float alpha, bool blocks, bool visible);
  std::vector<DrawItem> draw_;
  std::vector<Pointer> pointers_;
  int64_t laidOutFrame_ = -1;
  LiveList<Canvas> canvases_;
  std::vector<Canvas*> canvasScratch_;
  class InputField* focused_ = nullptr;
  void pointerDown(int id, Vec2 pos);
  void pointerMove(int id, Vec2 pos, Vec2 delta);
  void pointerUp(int id, Vec2 pos);
  GameObject* handlerFor(Graphic* hit) const;
};

}  // namespace bz
