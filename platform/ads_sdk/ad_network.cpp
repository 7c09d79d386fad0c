/*
 * Answers ad requests from inside the program instead of over a network. behaviourFor stacks
 * built-in values, the JSON file and Settings into one UnitBehaviour. Callbacks go through post
 * into pending_, and deliver runs those whose time on the unscaled clock has come. tickOverlays
 * does the per-frame work of the ads on screen, while record keeps a bounded history that dump
 * turns into JSON. The file is read on first use and held until reset. The lists have no lock, so
 * posting, ticking and delivering belong on one thread.
 */
#include "platform/ads_sdk/ad_network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/assets.h"
#include "platform/data/json_read.h"

namespace bz::ads {

namespace {
constexpr size_t kHistoryCap = 400;

// The stand-in's own settings keys are read as strings so that a bad value falls back.
template <class T> void take(const nlohmann::json& j, const char* key, T& out) {
  // A missing key, or a section that is not an object, leaves out as it was; this is what lets the
  // layers stack.
  if (!j.is_object() || !j.contains(key)) return;
  const nlohmann::json& v = j.at(key);
  bool ok;
  // get throws on some mismatches and converts others silently, so the type is tested first:
  // "fill": 1 is no boolean, so it is logged and the earlier value stays.
  if constexpr (std::is_same_v<T, bool>) ok = v.is_boolean();
  else if constexpr (std::is_integral_v<T>)
    // Whole numbers within the member's range: 4294967296 must not wrap to 0.
    ok = v.is_number_integer() && (v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max())
                                                          : v.get<int64_t>() >= int64_t(std::numeric_limits<T>::min()) &&
                                                                v.get<int64_t>() <= int64_t(std::numeric_limits<T>::max()));
  else if constexpr (std::is_floating_point_v<T>)
    ok = v.is_number() && std::fabs(v.get<double>()) <= double(std::numeric_limits<T>::max());
  else ok = v.is_string();
  if (ok) out = v.get<T>();
  else logWarning(std::string("ads network: \"") + key + "\" has the wrong type or is out of range; default kept");
}

void fromJson(const nlohmann::json& j, UnitBehaviour& b) {
  take(j, "fill", b.fill);
  take(j, "empty", b.empty);
  take(j, "latency", b.latency);
  take(j, "error_code", b.errorCode);
  take(j, "error", b.error);
  take(j, "duration", b.duration);
  take(j, "reward_amount", b.rewardAmount);
  take(j, "reward_type", b.rewardType);
  take(j, "paid_micros", b.paidMicros);
  take(j, "currency", b.currency);
  take(j, "paid_at", b.paidAt);
  take(j, "viewer", b.viewer);
  take(j, "gives_up_after", b.givesUpAfter);
  take(j, "expires_after", b.expiresAfter);
  take(j, "show_fails", b.showFails);
  take(j, "clicks", b.clicks);
  take(j, "adapter", b.adapter);
}

// A setting that is present replaces what the file gave; an absent one leaves the current value of
// b. Prefix "ads.default." and key "latency" make "ads.default.latency".
void fromSettings(const std::string& prefix, UnitBehaviour& b) {
  auto key = [&](const char* k) { return prefix + k; };
  b.fill = Settings::getBool(key("fill"), b.fill);
  b.empty = Settings::getBool(key("empty"), b.empty);
  b.latency = std::max(0.0f, Settings::getFloat(key("latency"), b.latency));
  b.errorCode = int(std::clamp<long long>(Settings::getInt(key("error_code"), b.errorCode), INT32_MIN, INT32_MAX));
  if (Settings::has(key("error"))) b.error = Settings::get(key("error"));
  b.duration = std::max(0.0f, Settings::getFloat(key("duration"), b.duration));
  b.rewardAmount = Settings::getFloat(key("reward_amount"), float(b.rewardAmount));
  if (Settings::has(key("reward_type"))) b.rewardType = Settings::get(key("reward_type"));
  b.paidMicros = Settings::getInt(key("paid_micros"), b.paidMicros);
  if (Settings::has(key("currency"))) b.currency = Settings::get(key("currency"));
  if (Settings::has(key("paid_at"))) b.paidAt = Settings::get(key("paid_at"));
  if (Settings::has(key("viewer"))) b.viewer = Settings::get(key("viewer"));
  b.givesUpAfter = std::max(0.0f, Settings::getFloat(key("gives_up_after"), b.givesUpAfter));
  b.expiresAfter = Settings::getFloat(key("expires_after"), b.expiresAfter);
  b.showFails = Settings::getBool(key("show_fails"), b.showFails);
  b.clicks = Settings::getBool(key("clicks"), b.clicks);
  if (Settings::has(key("adapter"))) b.adapter = Settings::get(key("adapter"));
}

// Runs after all the layers, since fromJson takes words and negative times as they come: a paid_at
// of "Close" is not "close" and turns into "open", a latency of -2 into 0.
void sanitise(UnitBehaviour& b) {
  if (b.paidAt != "open" && b.paidAt != "reward" && b.paidAt != "close") {
    logWarning("ads network: paid_at \"" + b.paidAt + "\" is not open, reward or close; using open");
    b.paidAt = "open";
  }
  if (b.viewer != "watch" && b.viewer != "early" && b.viewer != "none") {
    logWarning("ads network: viewer \"" + b.viewer + "\" is not watch, early or none; using watch");
    b.viewer = "watch";
  }
  b.latency = std::max(0.0f, b.latency);
  b.duration = std::max(0.0f, b.duration);
}
}  // namespace

const char* adFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "app open";
  }
  return "?";
}

AdNetwork& AdNetwork::get() {
  static AdNetwork n;
  return n;
}

void AdNetwork::loadConfig() {
  if (configLoaded_) return;
  // Set before the read, so a missing or broken file is tried and logged once, not at every
  // request; reset clears it.
  configLoaded_ = true;
  config_ = nlohmann::json::object();
  const std::string path = Settings::has("ads.config") ? Settings::get("ads.config") : assetPath("ads/network.json");
  std::string text, why;
  const ReadResult r = readBounded(path, text, ReadLimits{1 << 20}, &why);
  if (r == ReadResult::Missing) {
    logWarning("ads network: no configuration at " + path + "; every unit fills with the defaults");
    return;
  }
  nlohmann::json j;
  if (r == ReadResult::Ok && parseJsonText(text, j, why) && !j.is_object()) why = "is not a JSON object";
  if (r != ReadResult::Ok || !j.is_object()) {
    logError("ads network: " + excerpt(path, 200) + " cannot be read (" + why + "); every unit fills with the defaults");
    return;
  }
  config_ = std::move(j);
}

UnitBehaviour AdNetwork::behaviourFor(const std::string& id) {
  loadConfig();
  UnitBehaviour b;
  if (config_.contains("defaults")) fromJson(config_["defaults"], b);
  if (config_.contains("units") && config_["units"].is_object() && config_["units"].contains(id)) fromJson(config_["units"][id], b);
  // Applied after the file's unit entry, so it beats that entry: with 0.8 s for the unit in the
  // file and ads.default.latency=2, the unit takes 2 s unless it has a setting of its own.
  fromSettings("ads.default.", b);
  fromSettings("ads." + id + ".", b);
  if (id.empty()) {
    // A request without a unit is refused by the network, whatever the defaults say.
    b.fill = false;
    b.empty = false;
    b.errorCode = 1;
    b.error = "Invalid request: the ad unit id is empty.";
  }
  sanitise(b);
  return b;
}

float AdNetwork::initLatency() {
  loadConfig();
  float l = 0.3f;
  take(config_, "init_latency", l);
  return std::max(0.0f, Settings::getFloat("ads.init_latency", l));
}

InitializationStatus AdNetwork::adapterStatuses() {
  loadConfig();
  InitializationStatus s;
  // value falls back only for a missing key, so an entry of another type is swapped for an empty
  // object before the loop.
  nlohmann::json adapters = config_.value("adapters", nlohmann::json::object());
  if (!adapters.is_object()) adapters = nlohmann::json::object();
  for (auto it = adapters.begin(); it != adapters.end(); ++it) {
    AdapterStatus a;
    // An adapter is ready unless the file gives the exact word not_ready; an entry that is not a
    // string counts as ready too.
    const std::string state = it.value().is_string() ? it.value().get<std::string>() : "ready";
    a.initializationState = state == "not_ready" ? AdapterState::NotReady : AdapterState::Ready;
    a.description = state == "not_ready" ? "Adapter timed out." : "Ready.";
    s.adapterStatusMap[it.key()] = a;
  }
  // --set ads.adapter.<name>=ready|not_ready adds or changes one.
  for (auto& [name, st] : s.adapterStatusMap) {
    const std::string v = Settings::get("ads.adapter." + name);
    if (v == "ready" || v == "not_ready") st.initializationState = v == "ready" ? AdapterState::Ready : AdapterState::NotReady;
  }
  if (s.adapterStatusMap.empty()) s.adapterStatusMap["BelzoraTestNetwork"] = {AdapterState::Ready, "Ready.", 0};
  return s;
}

double AdNetwork::now() const { return double(Time::unscaledTime()); }

void AdNetwork::post(float delay, std::function<void()> fn) {
  // A delay below 0 counts as 0, and even then fn waits for a later deliver. The growing seq
  // records the posting order for callbacks with the same due time.
  pending_.push_back({now() + std::max(0.0f, delay), ++seq_, std::move(fn)});
}

void AdNetwork::deliver() {
  if (pending_.empty()) return;
  // The microsecond of slack lets a callback whose time equals now up to rounding run in this
  // frame rather than the next.
  const double t = now() + 1e-6;
  due_.clear();
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due > t; });
  std::move(split, pending_.end(), std::back_inserter(due_));
  pending_.erase(split, pending_.end());
  // Due time comes first, and posting order only breaks ties. Posted at 10.0 with 0.5 s and at
  // 10.1 with 0.2 s, two callbacks are due at 10.5 and 10.3; a frame at 10.6 runs the second one
  // first.
  std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  // Callbacks may post more; those wait for the next frame.
  std::vector<Pending> running;
  // The batch runs from a local list, because a callback may call reset, which clears due_ and
  // would destroy the function being run. The rest of the batch still runs after such a reset.
  running.swap(due_);
  for (auto& p : running) p.fn();
  running.clear();
  if (due_.capacity() < running.capacity()) due_.swap(running);
}

void AdNetwork::record(std::string what, std::string format, const std::string& id, std::string outcome) {
  // A full list drops its oldest entry first, so the history never holds more than kHistoryCap
  // records.
  if (history_.size() >= kHistoryCap) history_.pop_front();
  history_.push_back({now(), std::move(what), std::move(format), id, std::move(outcome)});
}

std::vector<AdNetwork::Record> AdNetwork::historyOf(const std::string& what, const std::string& id) const {
  std::vector<Record> out;
  for (auto& r : history_)
    if (r.what == what && (id.empty() || r.adUnitId == id)) out.push_back(r);
  return out;
}

nlohmann::json AdNetwork::dump() const {
  nlohmann::json j;
  nlohmann::json requests = nlohmann::json::array(), shows = nlohmann::json::array(), events = nlohmann::json::array();
  for (auto& r : history_) {
    nlohmann::json e = {{"time", r.time}, {"format", r.format}, {"adUnitId", r.adUnitId}, {"outcome", r.outcome}};
    (r.what == "request" ? requests : r.what == "show" ? shows : events).push_back(std::move(e));
  }
  j["requests"] = std::move(requests);
  j["shows"] = std::move(shows);
  j["events"] = std::move(events);
  j["pendingCallbacks"] = pending_.size();
  return j;
}

void AdNetwork::addTicker(std::weak_ptr<void> owner, std::function<bool()> tick) {
  tickers_.push_back({std::move(owner), std::move(tick), false});
}

void AdNetwork::tickOverlays() {
  if (tickers_.empty()) return;
  for (Ticker& t : tickers_) {
    // Locking holds the owner for the whole tick, even if the tick drops its last other reference;
    // an owner already gone ends the ticker without a call.
    auto keep = t.owner.lock();
    t.done = !keep || !t.tick();
  }
  tickers_.erase(std::remove_if(tickers_.begin(), tickers_.end(), [](const Ticker& t) { return t.done; }), tickers_.end());
}

// seq_ and responses_ are left running, so response ids given out before a reset do not come back
// after it.
void AdNetwork::reset() {
  pending_.clear();
  due_.clear();
  history_.clear();
  tickers_.clear();
  configLoaded_ = false;
  config_ = nlohmann::json::object();
}

}  // namespace bz::ads
