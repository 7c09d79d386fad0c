#pragma once
// The simulated ad network behind the SDK classes: what each ad unit does (from
// assets/ads/network.json, overridden by --set ads.<id>.<key>=value), the queue that hands
// every callback to the game thread, and the history the driver dump shows.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads_sdk/ads_types.h"

namespace bz::ads {

// How one ad unit behaves. Keys in network.json and in --set use the names in brackets.
struct UnitBehaviour {
  bool fill = true;                 // [fill] the request fills, or fails with `error`
  bool empty = false;               // [empty] completes with neither ad nor error (a broken adapter)
  float latency = 0.5f;             // [latency] seconds from request to completion
  int errorCode = 3;                // [error_code]
  std::string error = "No fill.";   // [error]
  float duration = 5.0f;            // [duration] full-screen countdown: close control / reward
  double rewardAmount = 1;          // [reward_amount]
  std::string rewardType = "reward";// [reward_type]
  int64_t paidMicros = 1200;        // [paid_micros]
  std::string currency = "USD";     // [currency]
  std::string paidAt = "open";      // [paid_at] open | reward (end of the countdown or giving up) | close
  std::string viewer = "watch";     // [viewer] watch: waits and closes; early: gives up / closes at once; none
  float givesUpAfter = 1.0f;        // [gives_up_after] seconds, viewer "early" on a rewarded video
  float expiresAfter = 3600.0f;     // [expires_after] seconds after loading: can no longer be shown
  bool showFails = false;           // [show_fails] showing raises "failed to open"
  bool clicks = false;              // [clicks] the viewer taps the ad once it is open
  std::string adapter = "BelzoraTestNetwork";   // [adapter] named in the response info
};

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
const char* adFormatName(AdFormat f);

class AdNetwork {
 public:
  static AdNetwork& get();

  // Behaviour of a unit: defaults < file "defaults" < file "units"[id] < --set ads.default.* < --set ads.<id>.*
  UnitBehaviour behaviourFor(const std::string& adUnitId);
  // Initialisation: latency and the adapters' states ([init_latency], [adapters]; --set ads.init_latency,
  // ads.adapter.<name>=ready|not_ready).
  float initLatency();
  InitializationStatus adapterStatuses();

  // Clock of the network: unscaled game time, so a paused game still sees ads come and go.
  double now() const;

  // Queues a callback for the game thread, `delay` seconds from now (never run synchronously).
  void post(float delay, std::function<void()> fn);
  // Runs the callbacks that are due, in the order they were posted (the system calls it each frame).
  void deliver();
  size_t pendingCount() const { return pending_.size(); }

  // History for the dump and for tests.
  struct Record {
    double time;
    std::string what;      // "request", "show", "event"
    std::string format;
    std::string adUnitId;
    std::string outcome;
  };
  void record(std::string what, AdFormat f, const std::string& id, std::string outcome) {
    record(std::move(what), adFormatName(f), id, std::move(outcome));
  }
  void record(std::string what, std::string format, const std::string& id, std::string outcome);
  const std::deque<Record>& history() const { return history_; }
  std::vector<Record> historyOf(const std::string& what, const std::string& adUnitId = "") const;
  nlohmann::json dump() const;

  // Per-frame overlay work of the ads on screen; a tick returns false when it is done.
  // Ticks never show ads themselves (events go through post), so the list is stable while ticking.
  void addTicker(std::weak_ptr<void> owner, std::function<bool()> tick);
  void tickOverlays();

  uint64_t nextResponseId() { return ++responses_; }

  // Forgets everything: pending callbacks, history, configuration (tests; next use re-reads the file).
  void reset();

 private:
  void loadConfig();
  bool configLoaded_ = false;
  nlohmann::json config_;
  struct Pending { double due; uint64_t seq; std::function<void()> fn; };
  std::vector<Pending> pending_;
  std::vector<Pending> due_;
  uint64_t seq_ = 0;
  uint64_t responses_ = 0;
  std::deque<Record> history_;
  struct Ticker { std::weak_ptr<void> owner; std::function<bool()> tick; bool done = false; };
  std::vector<Ticker> tickers_;
};

}  // namespace bz::ads
