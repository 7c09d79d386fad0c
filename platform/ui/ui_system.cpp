/*
 * Runs the UI for each frame: it lays the canvas trees out into screen rectangles and a
 * back-to-front draw list, then turns touches and keys into presses, value changes and focus
 * moves. Layout walks a flat list of nodes, parents first, rebuilt when the world's structure or
 * the set of canvases changes. Hit tests read the draw list from its end, so what is drawn on top
 * gets the touch. The newest active dialogue or focus scope decides where input may go. These
 * lists hold raw pointers, so objectsFreed must run while destroyed objects can still be read.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/app/app.h"
#include "platform/core/time.h"
#include "platform/data/field_json.h"
#include "platform/input/input.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/ui/ui.h"

namespace bz {

namespace {

// All four edges count as inside, so a point on the border of two touching rectangles is in both
// and the order of the test decides.
bool contains(const Vec4& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

// A control that takes pointer input: a Selectable or a PointerHandler component.
bool takesPointer(GameObject* o) {
  // A Selectable counts even when it is not interactable, so a greyed button keeps the touch
  // instead of passing it to a control further up the tree. A handler counts only while enabled.
  if (o->getComponent<Selectable>()) return true;
  for (auto& c : o->components())
    if (dynamic_cast<PointerHandler*>(c.get()) && c->enabled()) return true;
  return false;
}

// Accepts null and skips inactive objects, so callers need not test for either.
template <class F> void forHandlers(GameObject* o, F fn) {
  if (!o || !o->activeInHierarchy()) return;
  for (auto& c : o->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->enabled()) fn(h);
}

// The first match wins, and controls are asked before graphics: a button with an Image on the same
// object is a "button".
const char* kindOf(GameObject* o) {
  if (o->getComponent<Button>()) return "button";
  if (o->getComponent<Toggle>()) return "toggle";
  if (o->getComponent<Slider>()) return "slider";
  if (o->getComponent<Dropdown>()) return "dropdown";
  if (o->getComponent<InputField>()) return "input";
  if (o->getComponent<Text>()) return "text";
  if (o->getComponent<Image>()) return "image";
  if (o->getComponent<RawImage>()) return "rawimage";
  if (o->getComponent<CanvasGroup>()) return "group";
  if (o->getComponent<Canvas>()) return "canvas";
  return "rect";
}

// An object counts as inside itself. Null is inside nothing.
bool inside(const GameObject* o, const GameObject* root) {
  for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// Sorting order of the root canvas an object is drawn on.
int rootSortingOrder(const GameObject* o) {
  // Each canvas met on the way up overwrites the last, so the outermost one decides; without a
  // canvas the order is 0.
  int order = 0;
  for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (auto* c = t->gameObject()->getComponent<Canvas>()) order = c->sortingOrder;
  return order;
}

// A negative x means the platform has set no insets, and safeRect() turns to the settings.
Vec4 gPlatformInsets{-1, -1, -1, -1};

// Anchors are fractions of the parent, while size and offset are canvas units times scale. In a
// parent of 0, 0, 1000, 500 with anchors and pivot at the middle, size 100x40, offset (10, 0) and
// scale 2, the size is 200x80, the pivot lands on (520, 250) and the result is 420, 210, 200, 80.
// With x anchors 0 and 1 and size -20, the width is 1000 - 40 = 960.
Vec4 childRect(const RectTransform& rt, const Vec4& parent, float scale) {
  const float ax0 = parent.x + parent.z * rt.anchorMin.x, ax1 = parent.x + parent.z * rt.anchorMax.x;
  const float ay0 = parent.y + parent.w * rt.anchorMin.y, ay1 = parent.y + parent.w * rt.anchorMax.y;
  const float w = (ax1 - ax0) + rt.sizeDelta.x * scale;
  const float h = (ay1 - ay0) + rt.sizeDelta.y * scale;
  const float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.anchoredPosition.x * scale;
  const float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.anchoredPosition.y * scale;
  return {px - w * rt.pivot.x, py - h * rt.pivot.y, w, h};
}
}  // namespace

BZ_SYSTEM(UiSystem);

void UiSystem::rebuildTrees() {
  // layout() compares both stamps with the current numbers to decide whether these lists still
  // hold.
  treesBuiltAt_ = World::get().structureVersion();
  treesCanvasChanges_ = canvases_.changes();
  nodes_.clear();
  graphics_.clear();
  trees_.clear();
  // Canvases that are not inside another canvas are the roots of UI trees.
  for (Canvas* c : canvases_.walk()) {
    bool nested = false;
    for (Transform* t = c->transform()->parent(); t && !nested; t = t->parent()) nested = t->gameObject()->getComponent<Canvas>();
    // The contents of a nested canvas belong to the outer tree and are laid out with the outer
    // canvas's scale and order.
    if (nested) continue;
    const uint32_t first = uint32_t(nodes_.size());
    addNode(c->gameObject(), -1);
    // A tree is the half-open range of nodes from first to end; the depth-first walk keeps it in
    // one piece.
    trees_.push_back({c, first, uint32_t(nodes_.size())});
  }
  // Runs parallel to nodes_, one result per node under the same index.
  laid_.resize(nodes_.size());
}

// Adds the object before its children, so a parent's index is below its children's. layout()
// relies on this to finish a parent first.
void UiSystem::addNode(GameObject* obj, int32_t parent) {
  Node n{obj, obj->getComponent<RectTransform>(), obj->getComponent<CanvasGroup>(), obj->getComponent<ModalPanel>(),
         parent, uint32_t(graphics_.size()), 0};
  for (auto& c : obj->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get())) graphics_.push_back(g);
  n.graphicsEnd = uint32_t(graphics_.size());
  // An index and not a pointer, because nodes_ may move its storage while the children are added.
  const auto self = int32_t(nodes_.size());
  nodes_.push_back(n);
  for (Transform* ch : obj->transform().children()) addNode(ch->gameObject(), self);
}

void UiSystem::layout() {
  draw_.clear();
  // Stamped before the work, so an ensureLayout() reached during the pass returns at once instead
  // of starting another.
  laidOutFrame_ = Time::frameCount();
  if (treesBuiltAt_ != World::get().structureVersion() || treesCanvasChanges_ != canvases_.changes()) rebuildTrees();
  // Back to front by sorting order, ties in the order the canvases woke (a stable insertion
  // sort: a handful of canvases, and no buffer to allocate).
  order_.clear();
  for (uint32_t i = 0; i < trees_.size(); ++i) {
    order_.push_back(i);
    // The strict comparison keeps ties in place: canvases of order 5, 0, 5 come out as indices 1,
    // 0, 2.
    for (size_t k = order_.size() - 1; k > 0 && trees_[order_[k - 1]].canvas->sortingOrder > trees_[i].canvas->sortingOrder; --k)
      std::swap(order_[k - 1], order_[k]);
  }
  // Controls are laid out inside the safe area; only the veils cover the whole screen.
  const Vec4 screen = safeRect();
  const Vec4 safe = screen;
  const Vec4 whole{0, 0, float(App::screenWidth()), float(App::screenHeight())};
  drawnModal_ = topModal();
  // Collects the shown dialogue's items apart from the rest. They go into draw_ just before the
  // first canvas at or above kOverlaySortingOrder, or after the last canvas when there is no such
  // one.
  lifted_.clear();
  bool liftedPlaced = false;
  for (uint32_t t : order_) {
    const Tree& tree = trees_[t];
    Canvas* c = tree.canvas;
    if (!liftedPlaced && c->sortingOrder >= kOverlaySortingOrder) {
      draw_.insert(draw_.end(), lifted_.begin(), lifted_.end());
      liftedPlaced = true;
    }
    const Node& root = nodes_[tree.first];
    // A root fills the safe area whatever its own anchors and size say.
    if (root.rt) root.rt->rect_ = screen;
    Laid& top = laid_[tree.first];
    top = {screen, c->scaleFactor(), root.group ? root.group->alpha : 1.0f, root.obj->activeInHierarchy() && c->enabled(),
           root.modal && root.modal == drawnModal_};
    if (top.shown) {
      std::vector<DrawItem>& out = top.lifted && !liftedPlaced ? lifted_ : draw_;
      // An item without a graphic is a plain veil. It goes in ahead of the dialogue's own graphics
      // and so lies under them.
      if (top.lifted && root.modal->dim) out.push_back({nullptr, whole, std::clamp(root.modal->dimAlpha, 0.0f, 1.0f), top.scale});
      for (uint32_t g = root.graphics; g < root.graphicsEnd; ++g)
        if (graphics_[g]->enabled()) out.push_back({graphics_[g], screen, top.alpha, top.scale});
    }
    // The nodes below, parents before children: each starts from its parent's rect, scale,
    // alpha and visibility. Hidden subtrees are laid out too (the dump and tests read their
    // rects) but not drawn.
    for (uint32_t i = tree.first + 1; i < tree.end; ++i) {
      const Node& n = nodes_[i];
      // Starts as a copy of the parent's result, which the order of the nodes guarantees is
      // already filled in for this pass.
      Laid here = laid_[size_t(n.parent)];
      if (RectTransform* rt = n.rt) {
        const Vec4 parentRect = here.rect;
        here.rect = childRect(*rt, parentRect, here.scale);
        if (n.modal) {
          // A dialogue larger than the safe part of the screen is drawn smaller, and kept on it.
          Vec4& rect = here.rect;
          if (rect.z > safe.z || rect.w > safe.w) {
            // In a safe area of 1000x600 a dialogue of 1200x800 gives ratios 0.833 and 0.75.
            // Scaled by 0.75 it measures 900x600, and its children inherit the smaller scale.
            const float k = std::min(safe.z / std::max(rect.z, 1.0f), safe.w / std::max(rect.w, 1.0f));
            here.scale *= k;
            rect = childRect(*rt, parentRect, here.scale);
          }
          // The inner max keeps the bounds in order if the dialogue is still wider than the safe
          // area, as stretched anchors can make it; it then sits at the left edge.
          rect.x = std::clamp(rect.x, safe.x, std::max(safe.x, safe.x + safe.z - rect.z));
          rect.y = std::clamp(rect.y, safe.y, std::max(safe.y, safe.y + safe.w - rect.w));
        }
        rt->rect_ = here.rect;
      }
      // A group that ignores its parents drops the alpha gathered so far and starts again from its
      // own.
      if (const CanvasGroup* g = n.group) here.alpha = g->ignoreParentGroups ? g->alpha : here.alpha * g->alpha;
      here.shown = here.shown && n.obj->activeInHierarchy();
      here.lifted = here.lifted || (n.modal && n.modal == drawnModal_);
      laid_[i] = here;
      if (!here.shown) continue;
      // The shown dialogue and all inside it go over every canvas below the overlays.
      std::vector<DrawItem>& out = here.lifted && !liftedPlaced ? lifted_ : draw_;
      if (n.modal && n.modal == drawnModal_ && n.modal->dim)
        out.push_back({nullptr, whole, std::clamp(n.modal->dimAlpha, 0.0f, 1.0f), here.scale});
      for (uint32_t g = n.graphics; g < n.graphicsEnd; ++g)
        if (graphics_[g]->enabled()) out.push_back({graphics_[g], here.rect, here.alpha, here.scale});
    }
  }
  if (!liftedPlaced) draw_.insert(draw_.end(), lifted_.begin(), lifted_.end());
  // Added last, so the fade covers the overlays and dialogues too.
  if (fade_ > 0.0f) draw_.push_back({nullptr, {0, 0, float(App::screenWidth()), float(App::screenHeight())}, fade_, 1.0f});
  coverIndex_ = -1;
  const float w = float(App::screenWidth()), h = float(App::screenHeight());
  // Looks from the front for the topmost opaque fill over the whole screen; everything before that
  // index is hidden by it. Stays -1 when there is none.
  for (int i = int(draw_.size()) - 1; i >= 0 && coverIndex_ < 0; --i) {
    const DrawItem& d = draw_[size_t(i)];
    // Half a pixel of slack absorbs rounding in the layout. Veils have no graphic and are passed
    // over, so neither a fade nor a dim counts as a cover.
    if (!d.graphic || d.rect.x > 0.5f || d.rect.y > 0.5f || d.rect.x + d.rect.z < w - 0.5f || d.rect.y + d.rect.w < h - 0.5f) continue;
    // Plain fills only: a sprite's shape or a texture's own alpha may let the scene through.
    const auto* img = dynamic_cast<Image*>(d.graphic);
    if (!img || img->sprite || img->type == ImageType::Filled) continue;
    if (img->effectiveColor().a * d.alpha >= 0.999f) coverIndex_ = i;
  }
}

void UiSystem::ensureLayout() {
  if (laidOutFrame_ != Time::frameCount()) layout();
}

const std::vector<UiSystem::DrawItem>& UiSystem::drawList() {
  ensureLayout();
  return draw_;
}

// True when no group on the way up lets touches through. A group that ignores its parents still
// has its own flag tested before the walk ends.
static bool groupsBlock(const GameObject* o) {
  for (const Transform* t = &o->transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject()->getComponent<CanvasGroup>()) {
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

Graphic* UiSystem::hitTest(Vec2 p) {
  ensureLayout();
  for (auto it = draw_.rbegin(); it != draw_.rend(); ++it) {
    Graphic* g = it->graphic;
    // Veils have no graphic and catch nothing; acceptsInput() is what holds back the controls
    // behind a dialogue.
    if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (!acceptsInput(g->gameObject())) continue;
    if (!groupsBlock(g->gameObject())) continue;
    if (contains(it->rect, p)) return g;
  }
  return nullptr;
}

// A touch often lands on a picture or label within a control, so the nearest object upwards that
// takes pointers is the one meant.
GameObject* UiSystem::handlerFor(Graphic* hit) const {
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (takesPointer(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Returns an empty string when a tap at the control's centre would reach it, else the first reason
// it would not. The tests follow the ones a real touch goes through.
std::string UiSystem::tapBlocker(GameObject* control) {
  if (!control->activeInHierarchy()) return "is hidden";
  if (!acceptsInput(control)) return "is behind the dialogue \"" + topModal()->gameObject()->path() + "\"";
  if (auto* s = control->getComponent<Selectable>(); s && !s->isInteractable()) return "is not interactable";
  if (!groupsBlock(control)) return "does not take touches (its group lets them through)";
  ensureLayout();
  auto* rt = control->getComponent<RectTransform>();
  if (!rt) return "is not a UI control";
  Graphic* hit = hitTest(rt->screenCenter());
  if (!hit) return "does not take touches (nothing under its centre catches them)";
  GameObject* h = handlerFor(hit);
  // A hit on a part inside the control counts as reaching it, even when that part takes pointers
  // itself.
  if (h == control || hit->gameObject()->transform().isChildOf(&control->transform())) return "";
  return "is covered by \"" + hit->gameObject()->path() + "\"";
}

// Moves the typing focus, which is separate from focusSel_, the control highlighted for keyboard
// and gamepad.
void UiSystem::focus(InputField* f) {
  if (focused_ == f) return;
  if (focused_) focused_->focused = false;
  focused_ = f;
  if (f) f->focused = true;
}

void UiSystem::pointerDown(int id, Vec2 pos) {
  // A finger id that comes down again starts afresh, whatever became of its last press.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; }), pointers_.end());
  // An open drop-down takes the touch first: its options hang below it.
  for (Dropdown* d : World::get().findObjectsOfType<Dropdown>()) {
    if (!d->expanded) continue;
    // A list left open behind a dialogue is closed and the touch goes on to the next test.
    if (!acceptsInput(d->gameObject())) { d->expanded = false; continue; }
    const Vec4 r = d->gameObject()->getComponent<RectTransform>() ? d->gameObject()->getComponent<RectTransform>()->rect_ : Vec4{};
    for (size_t i = 0; i < d->options.size(); ++i) {
      // Options have the control's own size and hang below it, with y growing upwards. For a
      // control at y 300 and height 40, option 0 spans 260 to 300 and option 1 spans 220 to 260.
      const Vec4 opt{r.x, r.y - r.w * float(i + 1), r.z, r.w};
      if (contains(opt, pos)) {
        d->expanded = false;
        d->setValue(int(i));
        // The finger is remembered without a target, so lifting it clicks nothing that lies under
        // the list.
        pointers_.push_back({id, true, nullptr, nullptr, pos, pos});
        return;
      }
    }
    d->expanded = false;
  }
  Graphic* hit = hitTest(pos);
  GameObject* target = handlerFor(hit);
  pointers_.push_back({id, true, target, target, pos, pos});
  if (!target) {
    // A touch on empty ground ends typing.
    focus(nullptr);
    return;
  }
  PointerEvent ev{id, pos, {0, 0}, pos};
  auto* sel = target->getComponent<Selectable>();
  const bool live = !sel || sel->isInteractable();
  // pressed_ stays down here, so a control that becomes interactable while the finger rests on it
  // still gets no click on release.
  if (!live) return;
  if (sel) sel->pressed_ = true;
  // A finger on a control of the focused screen or dialogue takes the keyboard focus with it.
  if (sel && focusSel_ && focusable(sel)) setFocusedControl(sel);
  if (auto* b = target->getComponent<Button>()) b->onDown.invoke();
  if (auto* f = target->getComponent<InputField>()) focus(f);
  else {
    bool onKeyboard = false;
    for (Transform* t = &target->transform(); t && !onKeyboard; t = t->parent())
      onKeyboard = t->gameObject()->getComponent("ScreenKeyboard") != nullptr;
    if (!onKeyboard) focus(nullptr);   // typing goes on while the keyboard's keys are pressed
  }
  if (auto* s = target->getComponent<Slider>(); s && target->getComponent<RectTransform>()) {
    const Vec4 r = target->getComponent<RectTransform>()->rect_;
    // A touch at x 150 on a slider that starts at 100 and is 200 wide is a quarter along; with a
    // range of 0 to 10 that sets 2.5. The width test avoids dividing by zero.
    if (r.z > 0) s->setValue(s->minValue + (s->maxValue - s->minValue) * std::clamp((pos.x - r.x) / r.z, 0.0f, 1.0f));
  }
  forHandlers(target, [&](PointerHandler* h) { h->OnPointerDown(ev); });
}

void UiSystem::pointerMove(int id, Vec2 pos, Vec2 delta) {
  for (auto& p : pointers_) {
    // The drag stays with the object first pressed, so a slider goes on following a finger that
    // has slid off it.
    if (p.id != id || !p.dragTarget || p.dragTarget->isDestroyed()) continue;
    PointerEvent ev{id, pos, delta, p.pressPos};
    if (auto* s = p.dragTarget->getComponent<Slider>(); s && s->isInteractable() && p.dragTarget->getComponent<RectTransform>()) {
      const Vec4 r = p.dragTarget->getComponent<RectTransform>()->rect_;
      if (r.z > 0) s->setValue(s->minValue + (s->maxValue - s->minValue) * std::clamp((pos.x - r.x) / r.z, 0.0f, 1.0f));
    }
    forHandlers(p.dragTarget, [&](PointerHandler* h) { h->OnDrag(ev); });
    p.lastPos = pos;
  }
}

void UiSystem::pointerUp(int id, Vec2 pos) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; });
  if (it == pointers_.end()) return;
  Pointer p = *it;
  // Removed before any listener runs; the rest of the release works on the copy.
  pointers_.erase(it);
  GameObject* target = p.pressTarget;
  if (target && target->isDestroyed()) return;
  // A control hidden while held is let go without onUp or a click.
  if (!target || !target->activeInHierarchy()) {
    if (target)
      if (auto* sel = target->getComponent<Selectable>()) sel->pressed_ = false;
    forHandlers(target, [&](PointerHandler* h) { h->OnPointerUp(PointerEvent{id, pos, {0, 0}, p.pressPos}); });
    return;
  }
  PointerEvent ev{id, pos, pos - p.lastPos, p.pressPos};
  auto* sel = target->getComponent<Selectable>();
  // Read before the flag is cleared. An object with no Selectable has no such flag and counts as
  // pressed.
  const bool wasPressed = !sel || sel->pressed_;
  if (sel) sel->pressed_ = false;
  if (wasPressed)
    if (auto* b = target->getComponent<Button>()) b->onUp.invoke();
  forHandlers(target, [&](PointerHandler* h) { h->OnPointerUp(ev); });
  // A click needs the release over the same control.
  GameObject* over = handlerFor(hitTest(pos));
  // Interactability is asked again here because the onUp listeners above may have changed it.
  if (over != target || (sel && !sel->isInteractable()) || !wasPressed) return;
  if (auto* b = target->getComponent<Button>()) b->onClick.invoke();
  if (auto* t = target->getComponent<Toggle>()) t->setIsOn(!t->isOn);
  if (auto* d = target->getComponent<Dropdown>()) d->expanded = !d->expanded;
  forHandlers(target, [&](PointerHandler* h) { h->OnPointerClick(ev); });
}

void UiSystem::objectsFreed() {
  // Presses on objects about to be freed end here; their fingers start afresh.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                 [](const Pointer& p) {
                                   return (p.pressTarget && p.pressTarget->isDestroyed()) ||
                                          (p.dragTarget && p.dragTarget->isDestroyed());
                                 }),
                  pointers_.end());
  // The remembered pointers are tested while their objects can still be read; one kept past this
  // point would dangle.
  if (focused_ && focused_->gameObject()->isDestroyed()) focused_ = nullptr;
  if (focusSel_ && focusSel_->gameObject()->isDestroyed()) focusSel_ = nullptr;
  if (confirmTarget_ && confirmTarget_->gameObject()->isDestroyed()) confirmTarget_ = nullptr;
  if (focusRoot_ && focusRoot_->isDestroyed()) focusRoot_ = nullptr;
  if (keyCapture_ && keyCapture_->gameObject()->isDestroyed()) keyCapture_ = nullptr;
  modals_.erase(std::remove_if(modals_.begin(), modals_.end(), [](ModalPanel* m) { return m->gameObject()->isDestroyed(); }), modals_.end());
  scopes_.erase(std::remove_if(scopes_.begin(), scopes_.end(), [](FocusScope* f) { return f->gameObject()->isDestroyed(); }), scopes_.end());
  drawnModal_ = nullptr;
  // The draw list points straight at graphics, so it is emptied, and frame -1 makes the next
  // request lay out afresh.
  draw_.clear();
  laidOutFrame_ = -1;
  treesBuiltAt_ = ~uint64_t(0);   // the trees hold pointers to what is about to go
}

void UiSystem::beginFrame() {
  if (fade_ > 0.0f) {
    const float seconds = Settings::getFloat("ui.fadeSeconds", 0.35f);
    // With 0.35 seconds, a frame of 0.035 seconds takes off a tenth. Unscaled time keeps the fade
    // going when game time is slowed or stopped. A setting of 0 ends it at once.
    fade_ = seconds > 0.0f ? std::max(0.0f, fade_ - Time::unscaledDeltaTime() / seconds) : 0.0f;
  }
  Input::setPlayerAxesBlocked(topModal() != nullptr);
  // Comes before the touches, because pointerDown and pointerMove read rect_ directly.
  layout();
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch& t = Input::getTouch(i);
    switch (t.phase) {
      case TouchPhase::Began: pointerDown(t.fingerId, t.position); break;
      case TouchPhase::Moved: pointerMove(t.fingerId, t.position, t.deltaPosition); break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // Delivers the last stretch of the drag before the release, so movement in the lifting
        // frame is not lost.
        if (t.deltaPosition != Vec2(0, 0)) pointerMove(t.fingerId, t.position, t.deltaPosition);
        pointerUp(t.fingerId, t.position);
        break;
      default: break;
    }
  }
  keys();
}

// ---- dialogues, focus, back key -------------------------------------------------------------------

void UiSystem::modalShown(ModalPanel* m) {
  // One dialogue at a time: the newest replaces whatever was up.
  std::vector<ModalPanel*> others = modals_;
  // Walks a copy because hiding a dialogue may call modalHidden(), which edits modals_. A dialogue
  // that contains the new one stays up, since hiding it would hide both.
  for (ModalPanel* o : others)
    if (o != m && !inside(m->gameObject(), o->gameObject()) && o->gameObject()->activeSelf()) o->gameObject()->setActive(false);
  // Removing first keeps the list free of duplicates and moves a dialogue shown again to the end,
  // where topModal() looks first.
  modals_.erase(std::remove(modals_.begin(), modals_.end(), m), modals_.end());
  modals_.push_back(m);
  // Forces a new layout within the same frame, so later touches meet the dialogue and not the old
  // draw list.
  laidOutFrame_ = -1;
}

void UiSystem::modalHidden(ModalPanel* m) {
  modals_.erase(std::remove(modals_.begin(), modals_.end(), m), modals_.end());
  laidOutFrame_ = -1;
}

void UiSystem::scopeShown(FocusScope* f) {
  scopes_.erase(std::remove(scopes_.begin(), scopes_.end(), f), scopes_.end());
  // Scopes may be up together, unlike dialogues; the last one shown that is still active leads,
  // and the one before it takes over when it goes.
  scopes_.push_back(f);
}

void UiSystem::scopeHidden(FocusScope* f) { scopes_.erase(std::remove(scopes_.begin(), scopes_.end(), f), scopes_.end()); }

ModalPanel* UiSystem::topModal() const {
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) return *it;
  return nullptr;
}

FocusScope* UiSystem::topScope() const {
  // Skips entries whose component or object is switched off without removing them.
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) return *it;
  return nullptr;
}

bool UiSystem::typing() const { return focused_ || ScreenKeyboard::visible(); }

// Without a dialogue everything takes input. With one, only what is inside it and canvases at or
// above kOverlaySortingOrder do.
bool UiSystem::acceptsInput(const GameObject* o) const {
  const ModalPanel* m = topModal();
  if (!m || !o) return true;
  if (inside(o, m->gameObject())) return true;
  return rootSortingOrder(o) >= kOverlaySortingOrder;
}

void UiSystem::setFocusedControl(Selectable* s) {
  if (focusSel_ == s) return;
  // Taking the mark off the old control first keeps the highlight on one control at a time.
  if (focusSel_) focusSel_->highlighted_ = false;
  focusSel_ = s;
  if (s) s->highlighted_ = true;
}

Vec4 UiSystem::safeRect() {
  Vec4 in = gPlatformInsets;
  if (in.x < 0) {
    in = {0, 0, 0, 0};
    const std::string spec = Settings::get("ui.safeArea");
    float v[4];
    // The setting counts only when all four numbers can be read, in the order left, top, right,
    // bottom; otherwise the insets stay 0.
    if (!spec.empty() && std::sscanf(spec.c_str(), "%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3]) == 4)
      in = {std::max(0.0f, v[0]), std::max(0.0f, v[1]), std::max(0.0f, v[2]), std::max(0.0f, v[3])};
  }
  const float w = float(App::screenWidth()), h = float(App::screenHeight());
  // An inset takes at most a quarter of its side, so two opposite ones leave at least half. On a
  // screen 1000 wide, a left inset of 400 becomes 250.
  const float l = std::min(in.x, w * 0.25f), t = std::min(in.y, h * 0.25f), r = std::min(in.z, w * 0.25f), b = std::min(in.w, h * 0.25f);
  // The rectangle starts at the bottom inset because y runs upwards from the bottom of the screen.
  return {l, b, std::max(1.0f, w - l - r), std::max(1.0f, h - t - b)};
}

void UiSystem::setPlatformSafeAreaInsets(Vec4 insets) { gPlatformInsets = insets; }

void UiSystem::sceneLoaded(Scene&) {
  // Every new scene fades in from black rather than cutting in.
  fade_ = Settings::getFloat("ui.fadeSeconds", 0.35f) > 0.0f ? 1.0f : 0.0f;
  setFocusedControl(nullptr);
  // With no root remembered, keys() treats the new scene's screen as a change and picks its first
  // control afresh.
  focusRoot_ = nullptr;
  confirmTarget_ = nullptr;
  confirmKey_.clear();
  keyCapture_ = nullptr;
}

bool UiSystem::focusable(const Selectable* s) const {
  if (!s || !s->isActiveAndEnabled() || !s->gameObject()->activeInHierarchy() || !s->isInteractable()) return false;
  // Keeps the focus within the current screen, dialogue or keyboard. With no root nothing can be
  // focused.
  if (!focusRoot_ || !inside(s->gameObject(), focusRoot_)) return false;
  auto* rt = s->gameObject()->getComponent<RectTransform>();
  // A control without area could not show the highlight, so it is passed over.
  return rt && rt->rect_.z > 0 && rt->rect_.w > 0;
}

// Takes the preferred control if it can hold the focus, else the first in reading order, or null
// when none can. focusRoot_ must be set, which keys() ensures by calling this only while
// navigating.
Selectable* UiSystem::firstFocus(Selectable* preferred) const {
  if (focusable(preferred)) return preferred;
  Selectable* best = nullptr;
  Vec2 bestC{0, 0};
  for (Selectable* s : focusRoot_->getComponentsInChildren<Selectable>()) {
    if (!focusable(s)) continue;
    const Vec2 c = s->gameObject()->getComponent<RectTransform>()->screenCenter();
    // Reading order: the highest row first, then from the left.
    if (!best || c.y > bestC.y + 1.0f || (std::fabs(c.y - bestC.y) <= 1.0f && c.x < bestC.x)) {
      best = s;
      bestC = c;
    }
  }
  return best;
}

void UiSystem::moveFocus(Vec2 dir) {
  // With no starting point, the first press only brings the focus up.
  if (!focusSel_) {
    setFocusedControl(firstFocus(nullptr));
    return;
  }
  const Vec2 from = focusSel_->gameObject()->getComponent<RectTransform>()->screenCenter();
  // Controls within 45 degrees of the direction come first (left from a drop-down goes to the
  // button beside it, not to one far below and a little to the left); then any ahead at all.
  Selectable* best = nullptr;
  float bestScore = 0;
  bool bestInCone = false;
  for (Selectable* s : focusRoot_->getComponentsInChildren<Selectable>()) {
    if (s == focusSel_ || !focusable(s)) continue;
    const Vec2 v = s->gameObject()->getComponent<RectTransform>()->screenCenter() - from;
    const float along = v.x * dir.x + v.y * dir.y;
    // Anything less than about a pixel ahead counts as beside or behind and is skipped.
    if (along <= 1.0f) continue;
    const float across = std::fabs(v.x * dir.y - v.y * dir.x);
    // Sideways distance weighs double. Going left, a control at (-100, 0) scores 100 and one at
    // (-60, 30) scores 60 + 60 = 120, so the straight one wins although the other is nearer.
    const float score = along + 2.0f * across;
    const bool inCone = across <= along;
    if (!best || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
      best = s;
      bestScore = score;
      bestInCone = inCone;
    }
  }
  if (best) setFocusedControl(best);
}

// Presses a button as a finger would; false when there was none to press.
static bool pressButton(Button* b) {
  // Null is accepted, so a cancel or back button left unset simply reports false.
  if (!b || !b->isActiveAndEnabled() || !b->gameObject()->activeInHierarchy() || !b->isInteractable()) return false;
  b->onDown.invoke();
  b->onUp.invoke();
  b->onClick.invoke();
  return true;
}

// Undoes one thing per press: an open drop-down first, then the dialogue, else the scope's back
// button. True means the key was used up.
bool UiSystem::back(ModalPanel* m, FocusScope* s) {
  for (Dropdown* d : World::get().findObjectsOfType<Dropdown>())
    if (d->expanded) {
      d->expanded = false;
      d->highlightedOption = -1;
      return true;
    }
  if (m) {
    if (pressButton(m->cancelButton)) return true;
    if (m->closeOnBack) {
      m->gameObject()->setActive(false);
      return true;
    }
    // A dialogue with no way to cancel leaves the key unused and stays up.
    return false;
  }
  return s && pressButton(s->backButton);
}

void UiSystem::keys() {
  // While an active component holds the key capture, this whole pass stands aside, so the key
  // pressed for it does not also move the focus or go back.
  if (keyCapture_ && keyCapture_->isActiveAndEnabled()) return;
  // The on-screen keyboard, while up, holds the focus above every panel: a gamepad walks its
  // keys and A types the focused one. The letters of a desktop keyboard type (so W, A, S, D do
  // not move the focus), Return is its "done" and the back key puts it away.
  GameObject* keyboard = ScreenKeyboard::visible() ? ScreenKeyboard::instance()->gameObject() : nullptr;
  ModalPanel* m = keyboard ? nullptr : topModal();
  // One owner at a time: the keyboard outranks a dialogue, and a dialogue outranks a scope.
  FocusScope* s = m || keyboard ? nullptr : topScope();
  const bool navigating = keyboard || m || (s && s->navigate);
  GameObject* root = keyboard ? keyboard : m ? m->gameObject() : s ? s->gameObject() : nullptr;
  if (root != focusRoot_) {
    focusRoot_ = root;
    // A confirm key held across a change of screen is forgotten, so its release does not click a
    // button of the screen just left.
    confirmTarget_ = nullptr;
    confirmKey_.clear();
    Selectable* preferred = m ? m->firstSelected : s ? s->firstSelected : nullptr;
    setFocusedControl(navigating ? firstFocus(preferred) : nullptr);
  } else if (navigating && !focusable(focusSel_)) {
    // The focused control was hidden or disabled, or there was none, so another one on the same
    // screen is chosen.
    setFocusedControl(firstFocus(m ? m->firstSelected : s ? s->firstSelected : nullptr));
  } else if (!navigating) {
    setFocusedControl(nullptr);
  }

  // The phone's back key: Escape, the gamepad's Back, and B wherever the focus is shown (in
  // play B belongs to a context button).
  const bool backKey = Input::getKeyDown("escape") || Input::getKeyDown("gamepad_back") ||
                       (navigating && Input::getKeyDown("gamepad_b"));
  if (backKey && keyboard) {
    ScreenKeyboard::hide();
    return;
  }
  if (backKey && back(m, s)) return;

  // The confirm key presses on release, like a finger lifting.
  if (confirmTarget_ && Input::getKeyUp(confirmKey_)) {
    // Copied and cleared before any listener runs, since a click may close the screen or load
    // another.
    Selectable* t = confirmTarget_;
    const std::string key = confirmKey_;
    confirmTarget_ = nullptr;
    confirmKey_.clear();
    t->pressed_ = false;
    if (auto* b = dynamic_cast<Button*>(t)) {
      b->onUp.invoke();
      // Tested after onUp, whose listeners may have hidden or disabled the button.
      if (b->isInteractable() && b->gameObject()->activeInHierarchy()) b->onClick.invoke();
    } else if (auto* f = dynamic_cast<InputField*>(t); f && f->isInteractable() && f->gameObject()->activeInHierarchy()) {
      // Released, so the same Return does not also end the editing it starts.
      focus(f);
      // A gamepad has no letters: its player types on the on-screen keyboard.
      if (std::string_view(key).rfind("gamepad_", 0) == 0) ScreenKeyboard::open(f->text, f);
    }
    return;
  }
  if (!navigating) return;

  const Vec2 stick{Input::getAxisSource("Horizontal", Input::Source::Gamepad), Input::getAxisSource("Vertical", Input::Source::Gamepad)};
  // Fires once as the stick crosses half way in the direction of sign: 0.3 to 0.7 counts, 0.7 to
  // 0.9 does not. The stick must fall back to 0.5 or less before it counts again.
  auto stickEdge = [&](float now, float before, float sign) { return now * sign > 0.5f && before * sign <= 0.5f; };
  Vec2 dir{0, 0};
  auto anyDown = [](std::initializer_list<const char*> ks) {
    for (const char* k : ks)
      if (Input::getKeyDown(k)) return true;
    return false;
  };
  const bool letters = !keyboard;
  if (anyDown({"up", "gamepad_up"}) || (letters && anyDown({"w"})) || stickEdge(stick.y, stick_.y, 1)) dir = {0, 1};
  else if (anyDown({"down", "gamepad_down"}) || (letters && anyDown({"s"})) || stickEdge(stick.y, stick_.y, -1)) dir = {0, -1};
  else if (anyDown({"left", "gamepad_left"}) || (letters && anyDown({"a"})) || stickEdge(stick.x, stick_.x, -1)) dir = {-1, 0};
  else if (anyDown({"right", "gamepad_right"}) || (letters && anyDown({"d"})) || stickEdge(stick.x, stick_.x, 1)) dir = {1, 0};
  // Stored after the tests above, which need the previous position.
  stick_ = stick;

  Dropdown* open = focusSel_ ? dynamic_cast<Dropdown*>(focusSel_) : nullptr;
  // From here open is set only for a list that is hanging open.
  if (open && !open->expanded) open = nullptr;
  const char* confirm = nullptr;
  for (const char* k : {"return", "space", "gamepad_a"})
    if (Input::getKeyDown(k) && (!keyboard || std::string_view(k) == "gamepad_a")) confirm = k;

  if (open) {
    // An open drop-down: up and down walk its options, confirm picks one.
    const int n = int(open->options.size());
    if (open->highlightedOption < 0) open->highlightedOption = open->value();
    // Up is +1 but the first option is at the top, so up subtracts: from option 2 it goes to 1.
    // The ends hold and do not wrap.
    if (dir.y != 0 && n > 0) open->highlightedOption = std::clamp(open->highlightedOption - int(dir.y), 0, n - 1);
    if (confirm) {
      // Closed before setValue, so its listeners find the list already put away.
      open->expanded = false;
      open->setValue(open->highlightedOption);
      open->highlightedOption = -1;
    }
    return;
  }
  if (auto* slider = focusSel_ ? dynamic_cast<Slider*>(focusSel_) : nullptr; slider && dir.x != 0) {
    // One press moves a tenth of the range, so 1 on a slider from 0 to 10; setValue holds the
    // ends.
    slider->setValue(slider->value() + dir.x * (slider->maxValue - slider->minValue) * 0.1f);
    // Left and right belong to the slider while it has the focus; up and down still leave it.
    return;
  }
  if (dir.x != 0 || dir.y != 0) {
    moveFocus(dir);
    return;
  }
  if (!confirm || !focusSel_) return;
  if (auto* b = dynamic_cast<Button*>(focusSel_)) {
    // Remembers the button and the key, so the click comes with the release of that same key.
    // Toggles and drop-downs act at once on the press.
    confirmTarget_ = b;
    confirmKey_ = confirm;
    b->pressed_ = true;
    b->onDown.invoke();
  } else if (auto* t = dynamic_cast<Toggle*>(focusSel_)) {
    t->setIsOn(!t->isOn);
  } else if (auto* d = dynamic_cast<Dropdown*>(focusSel_)) {
    d->expanded = true;
    d->highlightedOption = d->value();
  } else if (auto* f = dynamic_cast<InputField*>(focusSel_)) {
    confirmTarget_ = f;
    confirmKey_ = confirm;
  }
}

// Lists every object with a RectTransform or a Canvas, hidden ones too, with its state and the
// rectangle from this frame's layout.
nlohmann::json UiSystem::dump() {
  ensureLayout();
  nlohmann::json out = nlohmann::json::array();
  World::get().visit([&](GameObject* o) {
    if (!o->getComponent<RectTransform>() && !o->getComponent<Canvas>()) return true;
    nlohmann::json j;
    j["path"] = o->path();
    j["kind"] = kindOf(o);
    const auto* g = o->getComponent<Graphic>();
    // Means active and not faded out by its groups; a covered or off-screen object still counts as
    // visible.
    j["visible"] = o->activeInHierarchy() && (!g || g->effectiveColor().a > 0.001f);
    const auto* s = o->getComponent<Selectable>();
    j["interactable"] = s ? s->isInteractable() : false;
    if (s) j["focused"] = s->highlighted();
    if (auto* t = o->getComponent<Text>()) j["text"] = t->text;
    else if (auto* f = o->getComponent<InputField>()) j["text"] = f->text;
    else j["text"] = nullptr;
    // For an image this is the 0 to 1 fill, but for a slider it is the value in the slider's own
    // range.
    if (auto* im = o->getComponent<Image>()) j["fill"] = im->fillAmount();
    else if (auto* sl = o->getComponent<Slider>()) j["fill"] = sl->value();
    else j["fill"] = nullptr;
    // The graphic's own colour, without the alpha of its groups.
    if (g) j["color"] = Codec<Color>::write(g->color);
    else j["color"] = nullptr;
    if (auto* d = o->getComponent<Dropdown>()) j["value"] = d->value();
    if (auto* rt = o->getComponent<RectTransform>()) j["rect"] = Codec<Vec4>::write(rt->rect_);
    out.push_back(std::move(j));
    return true;
  });
  return out;
}

}  // namespace bz
