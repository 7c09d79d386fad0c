/*
 * Loads full-screen ads and runs each one through a single showing. A load posts its result to the
 * network and hands the caller an ad, an error or neither. showWith() either refuses with a
 * failure event or builds the overlay and registers tick(), which moves the countdown, grants the
 * reward, reveals the close button and plays the viewer until endShow() removes the overlay. A
 * non-null overlay_ is what "showing" means throughout. Game handlers are queued through post()
 * and don't run inside these steps, so a handler can't destroy the ad halfway through one.
 */
#include "platform/ads_sdk/full_screen_ad.h"

#include <cmath>

#include "platform/ads_sdk/ad_overlay.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace bz::ads {

namespace {
std::weak_ptr<FullScreenAd> gOnScreen;   // the stand-in shows one full-screen ad at a time
constexpr double kViewerReaction = 0.25;  // the simulated viewer's pause before pressing close

const char* rootName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "AdInterstitial";
    case AdFormat::Rewarded: return "AdRewarded";
    case AdFormat::AppOpen: return "AdAppOpen";
    default: return "AdFullScreen";
  }
}
}  // namespace

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId, UnitBehaviour behaviour)
    : behaviour_(std::move(behaviour)), format_(format), adUnitId_(std::move(adUnitId)) {
  // The reward is fixed at construction, so it can be read before the ad is shown.
  reward_ = {behaviour_.rewardAmount, behaviour_.rewardType};
}

FullScreenAd::~FullScreenAd() {
  // By now weak pointers to this ad no longer lock, so the overlay's callbacks can't reach it
  // while the overlay is disposed of.
  destroyed_ = true;
  if (overlay_) AdUi::dispose(overlay_);
  overlay_ = nullptr;
}

bool FullScreenAd::canShowAd() const {
  // Expiry is exclusive: an ad loaded at 10 with a life of 60 is refused from 70 on. True doesn't
  // guarantee a showing, since showWith() also refuses when another ad is up or the behaviour says
  // it fails.
  return !destroyed_ && !shown_ && AdNetwork::get().now() < loadedAt_ + double(behaviour_.expiresAfter);
}

void FullScreenAd::destroy() {
  if (destroyed_) return;
  // From here post() drops this ad's events, including those already queued, so destroying an ad
  // on screen raises no closed event.
  destroyed_ = true;
  if (overlay_) {
    AdUi::dispose(overlay_);
    overlay_ = nullptr;
    finished_ = true;
  }
  onReward_ = nullptr;
}

// The small margin lets a clock that falls just short of the deadline through rounding count as
// having reached it; tick() adds the same margin.
bool FullScreenAd::closeAllowed() const { return isShowing() && AdNetwork::get().now() + 1e-6 >= closeAllowedAt_; }

void FullScreenAd::post(std::function<void(FullScreenAd&)> fn, float delay) {
  AdNetwork::get().post(delay, [w = weak_from_this(), fn = std::move(fn)] {
    auto a = w.lock();
    if (a && !a->destroyed_) fn(*a);
  });
}

void FullScreenAd::loadAny(AdFormat format, const std::string& id, const AdRequest&,
                           std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)> done) {
  AdNetwork& net = AdNetwork::get();
  UnitBehaviour b = net.behaviourFor(id);
  net.record("request", format, id, "requested");
  // Read beforehand, because the call below also moves b into its lambda and the language leaves
  // the order of the two open.
  const float latency = b.latency;
  net.post(latency, [format, id, b = std::move(b), done = std::move(done)] {
    AdNetwork& n = AdNetwork::get();
    // Tested before the fill flag, so an empty result wins even when a fill is set. The callback
    // must then cope with both pointers being null.
    if (b.empty) {
      n.record("event", format, id, "completed with neither ad nor error");
      if (done) done(nullptr, nullptr);
      return;
    }
    if (!b.fill) {
      // The error lives on this stack frame, so its pointer is valid only during the callback.
      AdError e{b.errorCode, "bz.ads", b.error};
      n.record("event", format, id, "failed: " + e.message);
      if (done) done(nullptr, &e);
      return;
    }
    std::shared_ptr<FullScreenAd> ad;
    switch (format) {
      case AdFormat::Rewarded: ad = make<RewardedAd>(id, b); break;
      case AdFormat::AppOpen: ad = make<AppOpenAd>(id, b); break;
      default: ad = make<InterstitialAd>(id, b); break;
    }
    ad->loadedAt_ = n.now();
    ad->response_ = {"bz-" + std::to_string(n.nextResponseId()), id, b.adapter};
    n.record("event", format, id, "loaded");
    if (done) done(ad, nullptr);
  });
}

void FullScreenAd::showWith(std::function<void(const Reward&)> onReward) {
  if (destroyed_) return;
  AdNetwork& net = AdNetwork::get();
  std::string refusal;
  // The first matching reason wins, so an ad both shown and expired reports the former. A refusal
  // leaves shown_ unset, so an ad blocked by another one can be tried again later.
  if (shown_) refusal = "The ad has already been shown.";
  else if (net.now() >= loadedAt_ + double(behaviour_.expiresAfter)) refusal = "The ad has expired.";
  else if (behaviour_.showFails) refusal = "The ad could not be presented.";
  else if (auto other = gOnScreen.lock(); other && other.get() != this && other->isShowing())
    refusal = "Another full screen ad is already showing.";
  if (!refusal.empty()) {
    net.record("show", format_, adUnitId_, "failed to open: " + refusal);
    // The code is chosen by comparing the text, so this literal must stay identical to the one
    // assigned above.
    AdError e{refusal == "The ad has already been shown." ? 19 : 20, "bz.ads", refusal};
    post([e](FullScreenAd& a) { if (auto h = a.onAdFullScreenContentFailed) h(e); });
    return;
  }
  // Never cleared again, which limits each ad to one showing.
  shown_ = true;
  shownAt_ = net.now();
  closeAllowedAt_ = shownAt_ + double(behaviour_.duration);
  onReward_ = std::move(onReward);
  gOnScreen = weak_from_this();
  // Has to come before the ticker is added: it sets overlay_, and the ticker reports isShowing()
  // to say whether it should go on.
  buildOverlay();
  net.record("show", format_, adUnitId_, "opened");
  post([](FullScreenAd& a) { if (auto h = a.onAdFullScreenContentOpened) h(); });
  post([](FullScreenAd& a) { if (auto h = a.onAdImpressionRecorded) h(); });
  if (behaviour_.paidAt == "open") raisePaid();
  // The lambda holds a bare this and may run only while the ad lives; the weak pointer passed
  // beside it lets the network tell.
  net.addTicker(weak_from_this(), [this] {
    tick();
    return isShowing();
  });
}

void FullScreenAd::buildOverlay() {
  std::weak_ptr<FullScreenAd> w = weak_from_this();
  overlay_ = AdUi::root(rootName(format_), kFullScreenSortingOrder, adFormatName(format_), adUnitId_, [w] {
    if (auto a = w.lock()) a->overlayGone();
  });
  overlay_->getComponent<AdOverlayHost>()->state = "showing";
  GameObject* body = AdUi::rect("Body", overlay_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AdUi::image(body, Color(0.05f, 0.05f, 0.08f, 0.97f));
  AdUi::button(body, [w] { if (auto a = w.lock()) a->click(); });
  GameObject* title = AdUi::rect("Title", body, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {1000, 200});
  std::string heading = format_ == AdFormat::Rewarded ? "Test rewarded video" : format_ == AdFormat::AppOpen ? "Test app open ad" : "Test interstitial ad";
  if (format_ == AdFormat::Rewarded) heading += "\nReward: " + reward_.amountText() + " " + reward_.type;
  AdUi::text(title, heading + "\n" + adUnitId_, 40, Color(1, 0.85f, 0.3f, 1));
  countdown_ = AdUi::rect("Countdown", body, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 120});
  AdUi::text(countdown_, "", 56, Color::white());
  // The running time of the ad, filling up along the bottom edge.
  progress_ = AdUi::rect("Progress", body, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 14});
  AdUi::image(progress_, Color(1, 0.85f, 0.3f, 1), false);
  if (auto* bar = progress_->getComponent<Image>()) {
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->setFillAmount(0);
  }
  closeButton_ = AdUi::labelledButton("Close", body, {1, 1}, {-24, -24}, {160, 90}, "Close", [w] { if (auto a = w.lock()) a->close(); });
  // Hidden until the countdown ends. tick() also reads this state to know whether its
  // end-of-countdown step has already run.
  closeButton_->setActive(false);
  if (format_ == AdFormat::Rewarded)
    giveUpButton_ = AdUi::labelledButton("GiveUp", body, {0, 1}, {24, -24}, {220, 90}, "Give up", [w] { if (auto a = w.lock()) a->giveUp(); });
  // Matches no real count, so the first tick of a countdown writes the text.
  lastSecondsShown_ = -1;
}

void FullScreenAd::tick() {
  if (!overlay_) return;
  AdNetwork& net = AdNetwork::get();
  const double t = net.now() + 1e-6;
  const bool rewardedFormat = format_ == AdFormat::Rewarded;
  // An ad without duration shows a full bar at once, which also avoids dividing by zero.
  if (auto* bar = progress_->getComponent<Image>())
    bar->setFillAmount(behaviour_.duration > 0 ? float((t - shownAt_) / double(behaviour_.duration)) : 1.0f);
  if (t < closeAllowedAt_) {
    // Rounded up, so 4.2 seconds left reads 5. The text is written only when the number changes.
    const int left = int(std::ceil(closeAllowedAt_ - t));
    if (left != lastSecondsShown_) {
      lastSecondsShown_ = left;
      if (auto* tx = countdown_->getComponent<Text>())
        tx->text = (rewardedFormat ? "Reward in " : "Close in ") + std::to_string(left);
    }
  } else if (!closeButton_->activeSelf()) {
    // The countdown ran out: the reward is earned, the close control appears.
    if (rewardedFormat && !rewarded_) {
      rewarded_ = true;
      net.record("show", format_, adUnitId_, "reward granted: " + reward_.amountText() + " " + reward_.type);
      post([](FullScreenAd& a) { if (auto r = a.onReward_) r(a.reward_); });
    }
    if (behaviour_.paidAt == "reward") raisePaid();
    if (auto* tx = countdown_->getComponent<Text>()) tx->text = rewardedFormat ? "Reward granted" : "";
    closeButton_->setActive(true);
    if (giveUpButton_) giveUpButton_->setActive(false);
  }
  // The simulated viewer.
  if (behaviour_.clicks && !viewerActed_ && t >= shownAt_ + 0.1) {
    viewerActed_ = true;
    click();
  }
  // With opening at 100 and a duration of 5, closing is allowed at 105 and this viewer closes at
  // about 105.25.
  if (behaviour_.viewer == "watch" && closeAllowed() && t >= closeAllowedAt_ + kViewerReaction) close();
  else if (behaviour_.viewer == "early") {
    // The reward step above runs first, so if a single frame passes both the end of the countdown
    // and the give-up time, the reward is granted and the ad closes normally.
    if (rewardedFormat && !rewarded_ && t >= shownAt_ + double(behaviour_.givesUpAfter)) giveUp();
    else if (closeAllowed()) close();
  }
}

void FullScreenAd::raisePaid() {
  // Several stages may call this for one showing; only the first raises the event.
  if (paid_) return;
  paid_ = true;
  AdValue v{behaviour_.paidMicros, behaviour_.currency};
  AdNetwork::get().record("event", format_, adUnitId_, "paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
  post([v](FullScreenAd& a) { if (auto h = a.onAdPaid) h(v); });
}

void FullScreenAd::close() {
  if (!closeAllowed()) return;
  endShow(format_ == AdFormat::Rewarded ? "closed after the reward" : "closed");
}

void FullScreenAd::giveUp() {
  if (!isShowing()) return;
  // Once the reward is earned, leaving counts as an ordinary close and keeps it.
  if (format_ != AdFormat::Rewarded || rewarded_) {
    close();
    return;
  }
  endShow("given up before the reward");
}

void FullScreenAd::click() {
  if (!isShowing()) return;
  AdNetwork::get().record("event", format_, adUnitId_, "clicked");
  post([](FullScreenAd& a) { if (auto h = a.onAdClicked) h(); });
}

void FullScreenAd::endShow(const char* outcome) {
  AdUi::dispose(overlay_);
  // Clearing overlay_ ends isShowing(), which stops the ticker and turns later presses into
  // no-ops.
  overlay_ = countdown_ = progress_ = closeButton_ = giveUpButton_ = nullptr;
  finished_ = true;
  if (gOnScreen.lock().get() == this) gOnScreen.reset();
  AdNetwork& net = AdNetwork::get();
  net.record("show", format_, adUnitId_, outcome);
  if (behaviour_.paidAt == "reward") raisePaid();   // given up: paid at the moment of leaving
  post([](FullScreenAd& a) { if (auto h = a.onAdFullScreenContentClosed) h(); });
  // Queued after the closed event, whereas payment tied to the reward is queued before it.
  if (behaviour_.paidAt == "close") raisePaid();
}

void FullScreenAd::overlayGone() {
  // Brings the ad to the same finished state as endShow(), but logs nothing and raises no event.
  overlay_ = countdown_ = progress_ = closeButton_ = giveUpButton_ = nullptr;
  finished_ = true;
  if (gOnScreen.lock().get() == this) gOnScreen.reset();
}

void InterstitialAd::load(const std::string& id, const AdRequest& r, LoadCallback done) {
  loadAny(AdFormat::Interstitial, id, r, [done](std::shared_ptr<FullScreenAd> a, const AdError* e) {
    // The cast is sound because loadAny() builds the class that matches the format; a null ad
    // stays null.
    if (done) done(std::static_pointer_cast<InterstitialAd>(a), e);
  });
}
void InterstitialAd::show() { showWith(nullptr); }

void RewardedAd::load(const std::string& id, const AdRequest& r, LoadCallback done) {
  loadAny(AdFormat::Rewarded, id, r, [done](std::shared_ptr<FullScreenAd> a, const AdError* e) {
    if (done) done(std::static_pointer_cast<RewardedAd>(a), e);
  });
}
void RewardedAd::show(std::function<void(const Reward&)> onUserEarnedReward) { showWith(std::move(onUserEarnedReward)); }

void AppOpenAd::load(const std::string& id, const AdRequest& r, LoadCallback done) {
  loadAny(AdFormat::AppOpen, id, r, [done](std::shared_ptr<FullScreenAd> a, const AdError* e) {
    if (done) done(std::static_pointer_cast<AppOpenAd>(a), e);
  });
}
void AppOpenAd::show() { showWith(nullptr); }

}  // namespace bz::ads
