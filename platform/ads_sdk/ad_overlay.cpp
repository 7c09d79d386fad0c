/*
 * Builds ad overlays out of ordinary UI objects. root makes the canvas with an AdOverlayHost on
 * it, the other helpers add rectangles, images, text and buttons, and dispose takes the overlay
 * down. The host's onGone is the link back to the ad: it fires when the object is destroyed from
 * elsewhere, and dispose empties it first so that an ad ending its own overlay is not called back.
 */
#include "platform/ads_sdk/ad_overlay.h"

#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace bz::ads {

void AdOverlayHost::OnDestroy() {
  // The callback is moved to a local and the member emptied before the call, so it runs at most
  // once even if it leads back here.
  if (auto fn = std::move(onGone)) {
    onGone = nullptr;
    fn();
  }
}

BZ_COMPONENT(AdOverlayHost) {
  t.field("format", &AdOverlayHost::format);
  t.field("adUnitId", &AdOverlayHost::adUnitId);
  t.field("state", &AdOverlayHost::state);
}

GameObject* AdUi::root(const std::string& name, int sortingOrder, const std::string& format, const std::string& adUnitId,
                       std::function<void()> onGone) {
  GameObject* o = World::get().createObject(name);
  o->layer = kLayerUI;
  auto* canvas = o->addComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  canvas->referenceResolution = {1280, 720};
  o->addComponent<RectTransform>();
  auto* host = o->addComponent<AdOverlayHost>();
  host->format = format;
  host->adUnitId = adUnitId;
  host->onGone = std::move(onGone);
  World::get().dontDestroyOnLoad(o);
  return o;
}

GameObject* AdUi::rect(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                       Vec2 size) {
  GameObject* o = World::get().createObject(name, &parent->transform());
  o->layer = kLayerUI;
  o->addComponent<RectTransform>()->set(anchorMin, anchorMax, pivot, pos, size);
  return o;
}

void AdUi::image(GameObject* o, Color c, bool catchesTouches) {
  auto* img = o->addComponent<Image>();
  img->color = c;
  img->raycastTarget = catchesTouches;
}

Text* AdUi::text(GameObject* o, const std::string& s, int fontSize, Color c) {
  auto* t = o->addComponent<Text>();
  t->text = s;
  t->fontSize = fontSize;
  t->color = c;
  return t;
}

void AdUi::button(GameObject* o, std::function<void()> onClick) {
  auto* b = o->addComponent<Button>();
  b->onClick.addListener(std::move(onClick));
}

GameObject* AdUi::labelledButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                                 const std::string& label, std::function<void()> onClick) {
  // The anchor serves as pivot too: with {1, 1} the button's own (1, 1) corner sits on the
  // parent's, and pos counts from there.
  GameObject* b = rect(name, parent, anchor, anchor, anchor, pos, size);
  image(b, Color(0.95f, 0.95f, 0.95f, 0.95f));
  button(b, std::move(onClick));
  // Anchored from corner to corner with no extra size, the label covers the whole button.
  GameObject* l = rect("Label", b, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  text(l, label, 30, Color(0.1f, 0.1f, 0.1f, 1));
  return b;
}

void AdUi::dispose(GameObject* root) {
  if (!root || root->isDestroyed()) return;
  if (auto* host = root->getComponent<AdOverlayHost>()) host->onGone = nullptr;
  // Deferred: the overlay's own button may be the one reporting right now.
  root->setActive(false);
  World::get().destroy(root);
}

}  // namespace bz::ads
