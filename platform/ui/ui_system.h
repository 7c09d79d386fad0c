#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/live_list.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace bz {

class Button;
class Canvas;
class CanvasGroup;
class FocusScope;
class Graphic;
class ModalPanel;
class RectTransform;
class Selectable;

// Lays out every canvas, hit-tests pointers against the visible controls in draw order and
// dispatches pointer events. Runs headless as well as windowed. It also keeps dialogues modal,
// moves the keyboard and gamepad focus, answers the back key and fades each new scene in.
class UiSystem : public EngineSystem {
 public:
  // Canvases from this sorting order up (the on-screen keyboard, ads) lie over a shown
  // dialogue and take input with it; every canvas below is beneath the dialogue, whatever its
  // own order (a dialogue of the tools is above the HUD's pause button).
  static constexpr int kOverlaySortingOrder = 1000;

  const char* systemName() const override { return "ui"; }
  SystemOrder order() const override { return SystemOrder::Ui; }
  void beginFrame() override;   // layout + pointer dispatch from Input's touches, then keys
  void objectsFreed() override;
  void sceneLoaded(Scene&) override;

  // Draw list of this frame, back to front. An item without a graphic is a black veil over
  // everything before it (a dialogue's dimming, the scene fade); `scale` is screen pixels per
  // canvas unit for the item (panels squeezed onto a small screen draw smaller).
  struct DrawItem { Graphic* graphic; Vec4 rect; float alpha; float scale; };
  const std::vector<DrawItem>& drawList();
  void layout();
  void ensureLayout();   // lays out unless this frame already did
  void focus(class InputField* f);   // the field that typing goes to (nullptr: none)
  class InputField* focused() const { return focused_; }
  // Keys are text just now: a field has the focus or the on-screen keyboard is up.
  bool typing() const;
  // Topmost graphic under a screen point (pixels, origin bottom-left) that takes hits.
  Graphic* hitTest(Vec2 screenPos);
  // Why a control cannot be tapped right now ("" if it can): hidden, not interactable, covered.
  std::string tapBlocker(GameObject* control);
  // Dumps every control: path, kind, visible, interactable, text, fill, color.
  nlohmann::json dump();
  // Every canvas from its Awake until it is destroyed, in that order.
  LiveList<Canvas>& canvases() { return canvases_; }

  // Dialogues (ModalPanel) and focus scopes report themselves as they are shown and hidden.
  void modalShown(ModalPanel* m);
  void modalHidden(ModalPanel* m);
  void scopeShown(FocusScope* s);
  void scopeHidden(FocusScope* s);
  ModalPanel* topModal() const;
  // False for a control or key binding behind the dialogue that is up (canvases sorted above
  // the dialogue's, such as the ad overlays, still take input).
  bool acceptsInput(const GameObject* o) const;
  // The control the keyboard and gamepad act on (highlighted), or nullptr.
  Selectable* focusedControl() const { return focusSel_; }
  void setFocusedControl(Selectable* s);

  // While a control waits for a key of the player's choosing (KeyChooser), the menus do not
  // move the focus, press or go back with the keys.
  void setKeyCapture(Component* owner) { keyCapture_ = owner; }
  Component* keyCapture() const { return keyCapture_; }

  // The part of the screen clear of notches and rounded corners, in pixels (x, y, w, h).
  // Insets come from the platform where it reports them, else the setting
  // ui.safeArea=LEFT,TOP,RIGHT,BOTTOM (pixels).
  static Vec4 safeRect();
  static void setPlatformSafeAreaInsets(Vec4 leftTopRightBottom);
  // Whether an opaque picture of this frame's UI covers the whole screen (a loading screen):
  // then nothing of the 3D scene can be seen and the renderer need not draw it.
  bool coversScreen() { ensureLayout(); return coverIndex_ >= 0; }
  // The draw list's last item that covers the screen (everything before it is hidden), or -1.
  int coverIndex() { ensureLayout(); return coverIndex_; }
  // Black over the picture while a new scene fades in: 1 right after a load, 0 once done.
  float fadeAlpha() const { return fade_; }

 private:
  struct Pointer { int id; bool down; GameObject* pressTarget; GameObject* dragTarget; Vec2 pressPos; Vec2 lastPos; };
  // The UI trees flattened, parents before children, with each object's rect, group, dialogue
  // and graphics found once; rebuilt when objects, components or canvases come and go, so the
  // layout of a frame walks plain arrays. Values (rects, alphas, flags) are read live.
  struct Node {
    GameObject* obj;
    RectTransform* rt;
    CanvasGroup* group;
    ModalPanel* modal;
    int32_t parent;                  // index in nodes_, -1 for a root canvas
    uint32_t graphics, graphicsEnd;  // range in graphics_
  };
  struct Tree { Canvas* canvas; uint32_t first, end; };   // a root canvas and its nodes
  struct Laid { Vec4 rect; float scale; float alpha; bool shown; bool lifted; };
  void rebuildTrees();
  void addNode(GameObject* obj, int32_t parent);
  std::vector<Node> nodes_;
  std::vector<Graphic*> graphics_;
  std::vector<Tree> trees_;
  std::vector<uint32_t> order_;
  std::vector<Laid> laid_;
  uint64_t treesBuiltAt_ = ~uint64_t(0), treesCanvasChanges_ = ~uint64_t(0);
  std::vector<DrawItem> draw_;
  std::vector<DrawItem> lifted_;   // the shown dialogue, drawn over the other canvases
  std::vector<Pointer> pointers_;
  int64_t laidOutFrame_ = -1;
  LiveList<Canvas> canvases_;
  class InputField* focused_ = nullptr;
  void pointerDown(int id, Vec2 pos);
  void pointerMove(int id, Vec2 pos, Vec2 delta);
  void pointerUp(int id, Vec2 pos);
  GameObject* handlerFor(Graphic* hit) const;

  // Keyboard and gamepad.
  void keys();
  bool back(ModalPanel* m, FocusScope* s);
  void moveFocus(Vec2 dir);
  bool focusable(const Selectable* s) const;
  Selectable* firstFocus(Selectable* preferred) const;
  FocusScope* topScope() const;
  std::vector<ModalPanel*> modals_;
  std::vector<FocusScope*> scopes_;
  GameObject* focusRoot_ = nullptr;
  Selectable* focusSel_ = nullptr;
  std::string confirmKey_;          // the key that pressed the focused control, until released
  Selectable* confirmTarget_ = nullptr;
  Vec2 stick_{0, 0};
  float fade_ = 0.0f;
  int coverIndex_ = -1;
  ModalPanel* drawnModal_ = nullptr;
  Component* keyCapture_ = nullptr;
};

}  // namespace bz
