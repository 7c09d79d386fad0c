#pragma once
// Stand-in for the analytics service: a dependency check with a status result, and events
// logged by name. Events are queued and appended as JSON lines {"name", "time"} to
// analytics_events.jsonl in the data folder by a worker thread; nothing queued is lost at exit
// (the service's engine system flushes it when the engine shuts down).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bz::analytics {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdating = 5,
  UnavailableUpdateRequired = 6,
  UnavailableOther = 7,
};
const char* dependencyStatusName(DependencyStatus s);

class Analytics {
 public:
  // The service's state comes from --set analytics.status=N (0 available, default) and its
  // check takes --set analytics.check_latency=S seconds (default 0.1). `done` runs on the game
  // thread, at the start of a later frame.
  static void checkAndFixDependencies(std::function<void(DependencyStatus)> done);
  static DependencyStatus status();
  // Queues one event; false (and nothing raised) when the service is unavailable and drops it.
  static bool logEvent(std::string_view name) noexcept;
  // Blocks until every queued event is in the file.
  static void flush();
  // Flushes and stops the worker (a later event starts it again).
  static void shutdown();
  static std::string eventFilePath();   // in the data folder of the moment
  static nlohmann::json dump();
  // Game side of the stand-in, called once a frame by its engine system.
  static void deliverCallbacks();
  // Forgets the history and pending checks (tests); queued events are flushed first.
  static void reset();

  struct Sent {
    std::string name;
    std::string time;
    bool dropped;
  };
  static const std::vector<Sent>& recent();   // newest last, bounded
};

}  // namespace bz::analytics
