#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/app/app.h"
#include "platform/core/time.h"
#include "platform/data/field_json.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace bz {

namespace {

bool contains(const Vec4& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

// A control that takes pointer input: a Selectable or a PointerHandler component.
bool takesPointer(GameObject* o) {
  if (o->getComponent<Selectable>()) return true;
  for (auto& c : o->components())
    if (dynamic_cast<PointerHandler*>(c.get()) && c->enabled()) return true;
  return false;
}

template <class F> void forHandlers(GameObject* o, F fn) {
  if (!o || !o->activeInHierarchy()) return;
  for (auto& c : o->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->enabled()) fn(h);
}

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

void UiSystem::collect(GameObject* obj, Vec4 parentRect, float scale, float alpha, bool blocks, bool visible) {
  Vec4 rect = parentRect;
  if (auto* rt = obj->getComponent<RectTransform>()) {
    rect = childRect(*rt, parentRect, scale);
    rt->rect_ = rect;
  }
  if (auto* g = obj->getComponent<CanvasGroup>()) {
    alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
  }
  const bool shown = visible && obj->activeInHierarchy();
  if (shown) {
    for (auto& c : obj->components())
      if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled())
        draw_.push_back({gr, rect, alpha * (blocks ? 1.0f : 1.0f)});
  }
  // Hidden subtrees are laid out too (the dump and tests read their rects) but not drawn.
  for (Transform* ch : obj->transform().children()) collect(ch->gameObject(), rect, scale, alpha, blocks, shown);
  (void)blocks;
}

void UiSystem::layout() {
  draw_.clear();
  laidOutFrame_ = Time::frameCount();
  // Canvases that are not inside another canvas are the roots of UI trees.
  std::vector<Canvas*>& canvases = canvasScratch_;
  canvases.clear();
  for (Canvas* c : canvases_.walk()) {
    bool nested = false;
    for (Transform* t = c->transform()->parent(); t && !nested; t = t->parent()) nested = t->gameObject()->getComponent<Canvas>();
    if (!nested) canvases.push_back(c);
  }
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const Vec4 screen{0, 0, float(App::screenWidth()), float(App::screenHeight())};
  for (Canvas* c : canvases) {
    GameObject* o = c->gameObject();
    if (auto* rt = o->getComponent<RectTransform>()) rt->rect_ = screen;
    const float scale = c->scaleFactor();
    const bool shown = o->activeInHierarchy() && c->enabled();
    float alpha = 1.0f;
    bool blocks = true;
    if (auto* g = o->getComponent<CanvasGroup>()) { alpha = g->alpha; blocks = g->blocksRaycasts; }
    if (shown)
      for (auto& comp : o->components())
        if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && gr->enabled()) draw_.push_back({gr, screen, alpha});
    for (Transform* ch : o->transform().children()) collect(ch->gameObject(), screen, scale, alpha, blocks, shown);
  }
}

void UiSystem::ensureLayout() {
  if (laidOutFrame_ != Time::frameCount()) layout();
}

const std::vector<UiSystem::DrawItem>& UiSystem::drawList() {
  ensureLayout();
  return draw_;
}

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
    if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (!groupsBlock(g->gameObject())) continue;
    if (contains(it->rect, p)) return g;
  }
  return nullptr;
}

GameObject* UiSystem::handlerFor(Graphic* hit) const {
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (takesPointer(t->gameObject())) return t->gameObject();
  return nullptr;
}

std::string UiSystem::tapBlocker(GameObject* control) {
  if (!control->activeInHierarchy()) return "is hidden";
  if (auto* s = control->getComponent<Selectable>(); s && !s->isInteractable()) return "is not interactable";
  if (!groupsBlock(control)) return "does not take touches (its group lets them through)";
  ensureLayout();
  auto* rt = control->getComponent<RectTransform>();
  if (!rt) return "is not a UI control";
  Graphic* hit = hitTest(rt->screenCenter());
  if (!hit) return "does not take touches (nothing under its centre catches them)";
  GameObject* h = handlerFor(hit);
  if (h == control || hit->gameObject()->transform().isChildOf(&control->transform())) return "";
  return "is covered by \"" + hit->gameObject()->path() + "\"";
}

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
    const Vec4 r = d->gameObject()->getComponent<RectTransform>() ? d->gameObject()->getComponent<RectTransform>()->rect_ : Vec4{};
    for (size_t i = 0; i < d->options.size(); ++i) {
      const Vec4 opt{r.x, r.y - r.w * float(i + 1), r.z, r.w};
      if (contains(opt, pos)) {
        d->expanded = false;
        d->setValue(int(i));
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
    focus(nullptr);
    return;
  }
  PointerEvent ev{id, pos, {0, 0}, pos};
  auto* sel = target->getComponent<Selectable>();
  const bool live = !sel || sel->isInteractable();
  if (!live) return;
  if (sel) sel->pressed_ = true;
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
    if (r.z > 0) s->setValue(s->minValue + (s->maxValue - s->minValue) * std::clamp((pos.x - r.x) / r.z, 0.0f, 1.0f));
  }
  forHandlers(target, [&](PointerHandler* h) { h->OnPointerDown(ev); });
}

void UiSystem::pointerMove(int id, Vec2 pos, Vec2 delta) {
  for (auto& p : pointers_) {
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
  pointers_.erase(it);
  GameObject* target = p.pressTarget;
  if (target && target->isDestroyed()) return;
  if (!target || !target->activeInHierarchy()) {
    if (target)
      if (auto* sel = target->getComponent<Selectable>()) sel->pressed_ = false;
    forHandlers(target, [&](PointerHandler* h) { h->OnPointerUp(PointerEvent{id, pos, {0, 0}, p.pressPos}); });
    return;
  }
  PointerEvent ev{id, pos, pos - p.lastPos, p.pressPos};
  auto* sel = target->getComponent<Selectable>();
  const bool wasPressed = !sel || sel->pressed_;
  if (sel) sel->pressed_ = false;
  if (wasPressed)
    if (auto* b = target->getComponent<Button>()) b->onUp.invoke();
  forHandlers(target, [&](PointerHandler* h) { h->OnPointerUp(ev); });
  // A click needs the release over the same control.
  GameObject* over = handlerFor(hitTest(pos));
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
  if (focused_ && focused_->gameObject()->isDestroyed()) focused_ = nullptr;
  draw_.clear();
  laidOutFrame_ = -1;
}

void UiSystem::beginFrame() {
  layout();
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch& t = Input::getTouch(i);
    switch (t.phase) {
      case TouchPhase::Began: pointerDown(t.fingerId, t.position); break;
      case TouchPhase::Moved: pointerMove(t.fingerId, t.position, t.deltaPosition); break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (t.deltaPosition != Vec2(0, 0)) pointerMove(t.fingerId, t.position, t.deltaPosition);
        pointerUp(t.fingerId, t.position);
        break;
      default: break;
    }
  }
}

nlohmann::json UiSystem::dump() {
  ensureLayout();
  nlohmann::json out = nlohmann::json::array();
  World::get().visit([&](GameObject* o) {
    if (!o->getComponent<RectTransform>() && !o->getComponent<Canvas>()) return true;
    nlohmann::json j;
    j["path"] = o->path();
    j["kind"] = kindOf(o);
    const auto* g = o->getComponent<Graphic>();
    j["visible"] = o->activeInHierarchy() && (!g || g->effectiveColor().a > 0.001f);
    const auto* s = o->getComponent<Selectable>();
    j["interactable"] = s ? s->isInteractable() : false;
    if (auto* t = o->getComponent<Text>()) j["text"] = t->text;
    else if (auto* f = o->getComponent<InputField>()) j["text"] = f->text;
    else j["text"] = nullptr;
    if (auto* im = o->getComponent<Image>()) j["fill"] = im->fillAmount();
    else if (auto* sl = o->getComponent<Slider>()) j["fill"] = sl->value();
    else j["fill"] = nullptr;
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
