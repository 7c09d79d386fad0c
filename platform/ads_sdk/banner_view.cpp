/*
 * Drives one banner from request to drawn strip. The public methods are thin wrappers over a
 * shared Core, and everything delayed holds only a weak reference to it, so a callback that
 * arrives after the view has gone finds nothing to act on. loadAd() posts a completion to the
 * network, which builds the strip on the first fill, raises the loaded event and then counts the
 * impression if the banner is visible. Drawing needs both a loaded ad and visibility, and
 * refresh() has to follow a change to either flag. Once destroyed, a view ignores further calls
 * that would change it.
 */
#include "platform/ads_sdk/banner_view.h"

#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/ad_overlay.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace bz::ads {

struct BannerView::Core {
  BannerView* owner = nullptr;
  std::string id;
  AdSize size;
  AdPosition position = AdPosition::Top;
  UnitBehaviour behaviour;
  bool loaded = false, visible = true, destroyed = false, impressionDue = false;
  uint64_t loadSeq = 0;
  ResponseInfo response;
  GameObject* root = nullptr;
  GameObject* strip = nullptr;
  int serial = 0;

  // Runs `fn` with the owner on the game thread next frame, unless the view is gone by then.
  template <class F> static void raise(const std::shared_ptr<Core>& c, F fn) {
    // Locking the weak pointer keeps the Core alive while the handler runs, even if the handler
    // destroys the view. The destroyed flag is tested at delivery, so events queued before
    // destroy() are dropped.
    AdNetwork::get().post(0, [w = std::weak_ptr<Core>(c), fn] {
      auto k = w.lock();
      if (k && !k->destroyed && k->owner) fn(*k->owner);
    });
  }

  void place() {
    if (!strip) return;
    auto* rt = strip->getComponent<RectTransform>();
    Vec2 a{0.5f, 1.0f};
    switch (position) {
      case AdPosition::Top: a = {0.5f, 1}; break;
      case AdPosition::Bottom: a = {0.5f, 0}; break;
      case AdPosition::TopLeft: a = {0, 1}; break;
      case AdPosition::TopRight: a = {1, 1}; break;
      case AdPosition::BottomLeft: a = {0, 0}; break;
      case AdPosition::BottomRight: a = {1, 0}; break;
      case AdPosition::Center: a = {0.5f, 0.5f}; break;
    }
    // A full-width strip stretches its anchors from 0 to 1 across the screen and adds no width of
    // its own; only the vertical part of the position counts, so top left and top right look like
    // top.
    if (size.fullWidth) {
      rt->anchorMin = {0, a.y};
      rt->anchorMax = {1, a.y};
      rt->sizeDelta = {0, float(size.height)};
    } else {
      rt->anchorMin = rt->anchorMax = a;
      rt->sizeDelta = {float(size.width), float(size.height)};
    }
    // With the pivot equal to the anchor and no offset, the strip touches its edge or corner from
    // the inside: bottom right uses {1, 0} for both, so its own lower right corner lies on the
    // screen's.
    rt->pivot = a;
    rt->anchoredPosition = {0, 0};
  }
  void refresh() {
    if (root) {
      root->setActive(visible && loaded);
      if (auto* h = root->getComponent<AdOverlayHost>()) h->state = !loaded ? "empty" : visible ? "shown" : "hidden";
    }
  }
  void build(const std::shared_ptr<Core>& self) {
    // A later load reuses the strip already built; only a missing root leads to a new one.
    if (root) return;
    static int serials = 0;
    serial = ++serials;
    std::weak_ptr<Core> w = self;
    root = AdUi::root("AdBanner" + std::to_string(serial), kBannerSortingOrder, "banner", id, [w] {
      // Forgets both objects when the canvas goes away, so place() and refresh() skip their work
      // and the next fill can build a new strip. The weak pointer stops the UI from keeping the
      // Core alive.
      if (auto k = w.lock()) { k->root = nullptr; k->strip = nullptr; }
    });
    strip = AdUi::rect("Strip", root, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {320, 50});
    AdUi::image(strip, Color(0.12f, 0.12f, 0.16f, 0.95f));
    AdUi::button(strip, [w] {
      auto k = w.lock();
      if (!k || k->destroyed || !k->loaded) return;
      AdNetwork::get().record("event", AdFormat::Banner, k->id, "clicked");
      raise(k, [](BannerView& v) { if (auto h = v.onAdClicked) h(); });
    });
    GameObject* label = AdUi::rect("Label", strip, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AdUi::text(label, "Test Ad  " + id, 18, Color(1, 0.85f, 0.3f, 1))->raycastTarget = false;
    // Replaces the default top-centre 320x50 rectangle given above with the real size and
    // position, including a setPosition() made before the strip existed.
    place();
  }
  void maybeImpression(const std::shared_ptr<Core>& self) {
    // An impression counts once per filled load, at the first moment the ad is both loaded and
    // visible. A banner hidden during loading keeps it due until show(); hiding and showing again
    // adds none.
    if (!loaded || !visible || !impressionDue) return;
    impressionDue = false;
    AdNetwork::get().record("show", AdFormat::Banner, id, std::string("shown at ") + adPositionName(position));
    raise(self, [](BannerView& v) { if (auto h = v.onAdImpressionRecorded) h(); });
    // The value is copied now, because a new loadAd() may replace the behaviour before the event
    // is delivered.
    AdValue value{behaviour.paidMicros, behaviour.currency};
    raise(self, [value](BannerView& v) { if (auto h = v.onAdPaid) h(value); });
  }
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position) : core_(std::make_shared<Core>()) {
  core_->owner = this;
  core_->id = std::move(adUnitId);
  core_->size = size;
  core_->position = position;
}

BannerView::~BannerView() { destroy(); }

void BannerView::loadAd(const AdRequest&) {
  Core& c = *core_;
  if (c.destroyed) return;
  c.behaviour = AdNetwork::get().behaviourFor(c.id);
  // Each request takes a new number and the completion compares it with the latest: after two
  // quick calls the first carries 1 while loadSeq is 2, so only the second has an effect.
  const uint64_t seq = ++c.loadSeq;
  AdNetwork& net = AdNetwork::get();
  // A full-width banner is logged with width -1, as in "requested -1x50".
  net.record("request", AdFormat::Banner, c.id,
             "requested " + std::to_string(c.size.fullWidth ? -1 : c.size.width) + "x" + std::to_string(c.size.height));
  std::weak_ptr<Core> w = core_;
  net.post(c.behaviour.latency, [w, seq] {
    auto k = w.lock();
    if (!k || k->destroyed || k->loadSeq != seq) return;
    AdNetwork& n = AdNetwork::get();
    if (k->behaviour.fill && !k->behaviour.empty) {
      k->loaded = true;
      k->impressionDue = true;
      k->response = {"bz-" + std::to_string(n.nextResponseId()), k->id, k->behaviour.adapter};
      k->build(k);
      k->refresh();
      n.record("event", AdFormat::Banner, k->id, "loaded");
      // The handler is called from a copy, so it may replace itself or destroy the view while it
      // runs; the destroyed check that follows covers the second case.
      if (k->owner)
        if (auto h = k->owner->onBannerAdLoaded) h();
      if (!k->destroyed) k->maybeImpression(k);
    } else {
      // A failed reload also hides an ad that an earlier load had filled, but the strip is kept
      // for the next fill.
      k->loaded = false;
      k->refresh();
      AdError e{k->behaviour.errorCode, "bz.ads", k->behaviour.error};
      n.record("event", AdFormat::Banner, k->id, "failed: " + e.message);
      if (k->owner)
        if (auto h = k->owner->onBannerAdLoadFailed) h(e);
    }
  });
}

void BannerView::show() {
  if (core_->destroyed) return;
  core_->visible = true;
  core_->refresh();
  core_->maybeImpression(core_);
}

void BannerView::hide() {
  if (core_->destroyed) return;
  // Logged only when an ad was really on screen, so a repeated hide() or one made during loading
  // leaves no entry.
  if (core_->visible && core_->loaded) AdNetwork::get().record("event", AdFormat::Banner, core_->id, "hidden");
  core_->visible = false;
  core_->refresh();
}

void BannerView::setPosition(AdPosition position) {
  if (core_->destroyed) return;
  core_->position = position;
  core_->place();
}

void BannerView::destroy() {
  Core& c = *core_;
  if (c.destroyed) return;
  // The flag is set and the owner cleared before the strip is disposed of, so a callback reached
  // from there already sees a dead view. The destructor comes here too, hence the early return for
  // a second call.
  c.destroyed = true;
  c.owner = nullptr;
  AdUi::dispose(c.root);
  c.root = nullptr;
  c.strip = nullptr;
}

ResponseInfo BannerView::getResponseInfo() const { return core_->response; }
const std::string& BannerView::adUnitId() const { return core_->id; }
AdSize BannerView::size() const { return core_->size; }
AdPosition BannerView::position() const { return core_->position; }
bool BannerView::isLoaded() const { return core_->loaded && !core_->destroyed; }
bool BannerView::isVisible() const { return core_->visible && !core_->destroyed; }
bool BannerView::isDestroyed() const { return core_->destroyed; }
GameObject* BannerView::viewObject() const { return core_->root; }

}  // namespace bz::ads
