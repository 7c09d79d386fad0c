/*
 * Holds the SDK-wide state and connects the ad network to the engine's frame. Configuration,
 * initialisation, app-state subscriptions and consent all live in one shared state object, and
 * much of what changes it is also recorded with the network. Completions and app-state changes are
 * posted rather than called directly, and the engine system at the end delivers them at the start
 * of each frame. It also watches the window for focus changes and adds the SDK's state to the
 * dump.
 */
#include "platform/ads_sdk/mobile_ads.h"

#include <SDL.h>

#include <algorithm>

#include "platform/ads_sdk/ad_network.h"
#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace bz::ads {

namespace {
struct SdkState {
  RequestConfiguration config;
  bool initialized = false;
  bool starting = false;
  int initializeCalls = 0;
  bool gameThreadEvents = false;
  InitializationStatus status;
  std::vector<std::pair<int, AppStateEventNotifier::Handler>> subscribers;
  int nextTicket = 1;
  std::map<std::string, bool> consent;
  std::vector<MediationConsent::Call> consentCalls;
};
// Built on first use, so it is ready even for code that runs during static initialisation.
SdkState& sdk() {
  static SdkState s;
  return s;
}
}  // namespace

void MobileAds::setRequestConfiguration(const RequestConfiguration& config) {
  sdk().config = config;
  AdNetwork::get().record("event", "sdk", "",
                          std::string("request configuration: child-directed ") +
                              (config.tagForChildDirectedTreatment == TagForChildDirectedTreatment::True    ? "true"
                               : config.tagForChildDirectedTreatment == TagForChildDirectedTreatment::False ? "false"
                                                                                                            : "unspecified") +
                              ", same app key " + (config.sameAppKeyEnabled ? "on" : "off"));
}
const RequestConfiguration& MobileAds::requestConfiguration() { return sdk().config; }

void MobileAds::initialize(std::function<void(const InitializationStatus&)> done) {
  SdkState& s = sdk();
  ++s.initializeCalls;
  AdNetwork& net = AdNetwork::get();
  if (s.initialized) {
    // Even when everything is ready the answer is posted, so the callback never runs inside
    // initialize(). It carries a copy of the status as it was at the call.
    if (done) net.post(0, [done, st = s.status] { done(st); });
    return;
  }
  // Only the call that starts the work logs it and fills in the status. Calls made while it is
  // pending post their own callback and just read the result, so they count on being delivered
  // after the first.
  const bool first = !s.starting;
  s.starting = true;
  if (first) net.record("request", "sdk", "", "initialise");
  net.post(net.initLatency(), [done, first] {
    SdkState& st = sdk();
    if (first) {
      st.status = AdNetwork::get().adapterStatuses();
      st.initialized = true;
      AdNetwork::get().record("event", "sdk", "", "initialised");
    }
    if (done) done(st.status);
  });
}
bool MobileAds::initialized() { return sdk().initialized; }
int MobileAds::initializeCalls() { return sdk().initializeCalls; }
void MobileAds::setRaiseAdEventsOnGameThread(bool on) { sdk().gameThreadEvents = on; }
bool MobileAds::raiseAdEventsOnGameThread() { return sdk().gameThreadEvents; }

int AppStateEventNotifier::subscribe(Handler h) {
  // Tickets count up from 1 and are not reused until resetMobileAds() starts again, so an old
  // ticket can't remove someone else's handler.
  const int t = sdk().nextTicket++;
  sdk().subscribers.push_back({t, std::move(h)});
  return t;
}
void AppStateEventNotifier::unsubscribe(int ticket) {
  auto& v = sdk().subscribers;
  // An unknown ticket, or one already removed, matches nothing and leaves the list as it was.
  v.erase(std::remove_if(v.begin(), v.end(), [ticket](auto& p) { return p.first == ticket; }), v.end());
}
int AppStateEventNotifier::subscriberCount() { return int(sdk().subscribers.size()); }
void AppStateEventNotifier::notify(AppState state) {
  // Subscribers are looked up at delivery, not when the state changed, so one added in between
  // still hears of it. A handler removed by another during the round is still called, as it
  // remains in the copy.
  AdNetwork::get().post(0, [state] {
    // A copy: a handler may unsubscribe.
    auto subs = sdk().subscribers;
    for (auto& [t, h] : subs)
      if (h) h(state);
  });
}

void MediationConsent::setMetaData(const std::string& key, bool value) {
  // The map keeps the last value for each key while the list keeps every call: setting a key to
  // true and then false leaves one false entry and two calls.
  sdk().consent[key] = value;
  sdk().consentCalls.push_back({key, value});
  AdNetwork::get().record("event", "sdk", "", "consent metadata " + key + " = " + (value ? "true" : "false"));
}
const std::map<std::string, bool>& MediationConsent::metaData() { return sdk().consent; }
const std::vector<MediationConsent::Call>& MediationConsent::calls() { return sdk().consentCalls; }

void resetMobileAds() {
  // Drops subscribers, consent and configuration and makes the SDK uninitialised again, so the
  // next initialize() does the full work.
  sdk() = SdkState{};
  AdNetwork::get().reset();
}

// Hands the network's callbacks to the game at the start of every frame, before the UI
// lays out, so an overlay created by a callback is drawn and hit-tested the same frame.
class AdsSdkSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "ads_sdk"; }
  SystemOrder order() const override { return SystemOrder::AdsSdk; }
  void start(World&) override {
    // The section reads the state whenever a dump is taken, not here at start. Child-directed
    // treatment appears as its number: -1 unspecified, 0 false, 1 true.
    DumpSections::add("ads", [] {
      nlohmann::json j = AdNetwork::get().dump();
      const SdkState& s = sdk();
      j["initialized"] = s.initialized;
      j["childDirected"] = int(s.config.tagForChildDirectedTreatment);
      j["sameAppKey"] = s.config.sameAppKeyEnabled;
      nlohmann::json adapters = nlohmann::json::object();
      for (auto& [n, a] : s.status.adapterStatusMap)
        adapters[n] = a.initializationState == AdapterState::Ready ? "ready" : "not ready";
      j["adapters"] = adapters;
      j["consentMetaData"] = s.consent;
      j["appStateSubscribers"] = s.subscribers.size();
      return j;
    });
  }
  void beginFrame() override {
    // A headless run has no window to watch, so app-state changes come only from direct calls to
    // notify().
    if (!World::get().headless()) watchWindow();
    AdNetwork& n = AdNetwork::get();
    // Posted callbacks run before the overlays tick, so the events a tick queues wait for the next
    // frame's delivery.
    n.deliver();
    n.tickOverlays();
  }

 private:
  // The window losing focus or being minimised is the desktop's "app went to the background".
  void watchWindow() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (!w) return;
    const Uint32 flags = SDL_GetWindowFlags(w);
    // Foreground needs both input focus and a window that isn't minimised.
    const int fg = (flags & SDL_WINDOW_INPUT_FOCUS) && !(flags & SDL_WINDOW_MINIMIZED) ? 1 : 0;
    // The starting value -1 means not yet known, so the first look only stores the state. Going
    // from -1 to 1 is silent, while 1 to 0 afterwards announces the background once.
    if (foreground_ >= 0 && fg != foreground_) AppStateEventNotifier::notify(fg ? AppState::Foreground : AppState::Background);
    foreground_ = fg;
  }
  int foreground_ = -1;
};
BZ_SYSTEM(AdsSdkSystem);

}  // namespace bz::ads
