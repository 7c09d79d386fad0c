/*
 * Turns named events into JSON lines on disk and answers a dependency check after a configurable
 * delay. logEvent stamps an event, keeps it in a bounded history and hands the line to a Writer,
 * whose own thread appends it to the file. State has no lock and must stay on one thread; the
 * Writer's queue and counters are guarded by its mutex. AnalyticsSystem delivers due checks and
 * reports failed appends once a frame, and at engine shutdown stops the Writer, which drains its
 * queue first.
 */
#include "platform/analytics/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace bz::analytics {

namespace {
constexpr size_t kRecentCap = 200;
constexpr const char* kFileName = "analytics_events.jsonl";

std::string wallClockIso() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  // Taken from the same instant as the seconds, so the two parts agree; 45 ms prints as ".045".
  const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec, ms);
  return buf;
}

// The worker: appends queued lines to their files, off the game thread.
class Writer {
 public:
  ~Writer() { stop(); }
  void push(std::string path, std::string line) {
    {
      std::lock_guard<std::mutex> lk(m_);
      q_.push_back({std::move(path), std::move(line)});
      // The worker starts with the first line and again after stop(). quit_ is cleared before the
      // thread exists, or a restarted worker would drain once and leave.
      if (!thread_.joinable()) {
        quit_ = false;
        thread_ = std::thread([this] { run(); });
      }
    }
    cv_.notify_one();
  }
  void flush() {
    std::unique_lock<std::mutex> lk(m_);
    // An empty queue is not enough: the worker takes the lines out before writing them, and busy_
    // covers that gap. With no worker running there is nothing to wait for.
    idle_.wait(lk, [this] { return (q_.empty() && !busy_) || !thread_.joinable(); });
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lk(m_);
      if (!thread_.joinable()) return;
      quit_ = true;   // the worker drains the queue before it leaves
    }
    cv_.notify_one();
    // Joined without the lock, because the worker needs m_ to record its counts and finish;
    // holding it here would deadlock.
    thread_.join();
    std::lock_guard<std::mutex> lk(m_);
    thread_ = std::thread();
  }
  size_t written() const {
    std::lock_guard<std::mutex> lk(m_);
    return written_;
  }
  size_t failed() const {
    std::lock_guard<std::mutex> lk(m_);
    return failed_;
  }

 private:
  struct Item { std::string path, line; };
  // Appends to a regular file of the data folder, never through a link planted in its place
  // and never blocking on a FIFO.
  static bool appendToFile(const std::string& path, const std::string& text) {
    // O_NONBLOCK makes a FIFO without a reader fail at once. The type check below uses the open
    // descriptor, not the path, so it concerns the very file that is written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    bool good = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // write() may take only part of the text, so the loop resumes at `done`; an interrupted call
    // is simply repeated.
    for (size_t done = 0; good && done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) good = false;
      else done += size_t(n);
    }
    // close() comes first in the expression so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && good;
  }
  void run() {
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      cv_.wait(lk, [this] { return quit_ || !q_.empty(); });
      if (q_.empty() && quit_) break;
      std::deque<Item> batch;
      // Takes the whole queue in one swap, so push() waits only for this moment and not for the
      // disk.
      batch.swap(q_);
      busy_ = true;
      lk.unlock();
      size_t ok = 0, bad = 0;
      // Consecutive lines for the same file go out in one append.
      for (size_t i = 0; i < batch.size();) {
        size_t j = i;
        // Paths A, A, B make two appends, counted as 2 and 1 lines. If an append fails, its whole
        // run counts as failed.
        std::string text;
        while (j < batch.size() && batch[j].path == batch[i].path) text += batch[j++].line;
        (appendToFile(batch[i].path, text) ? ok : bad) += j - i;
        i = j;
      }
      lk.lock();
      written_ += ok;
      failed_ += bad;
      busy_ = false;
      // Lines pushed during the write keep flush() waiting for another round.
      if (q_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
  }
  mutable std::mutex m_;
  std::condition_variable cv_, idle_;
  std::deque<Item> q_;
  std::thread thread_;
  bool quit_ = false, busy_ = false;
  size_t written_ = 0, failed_ = 0;
};

// `due` is in unscaled seconds. `recent` is capped at kRecentCap while `dropped` goes on counting.
struct State {
  struct Check { double due; std::function<void(DependencyStatus)> done; };
  std::vector<Check> checks;
  std::vector<Analytics::Sent> recent;
  bool checked = false;
  size_t dropped = 0;
};
State& state() {
  static State s;
  return s;
}
Writer& writer() {
  static Writer w;
  return w;
}
}  // namespace

const char* dependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

DependencyStatus Analytics::status() {
  // Clamped before narrowing: 4294967296 cast straight to int would become 0, Available; clamped
  // to 1000 it ends as UnavailableOther, as does -1.
  const int v = int(std::clamp<long long>(Settings::getInt("analytics.status", 0), -1, 1000));
  return v >= 0 && v <= 7 ? DependencyStatus(v) : DependencyStatus::UnavailableOther;
}

void Analytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // A negative latency counts as zero, yet `done` still waits for deliverCallbacks() and does not
  // run inside this call.
  const float latency = std::max(0.0f, Settings::getFloat("analytics.check_latency", 0.1f));
  state().checks.push_back({double(Time::unscaledTime()) + latency, std::move(done)});
}

void Analytics::deliverCallbacks() {
  State& s = state();
  if (s.checks.empty()) return;
  // The small margin keeps rounding from postponing a check that is due right now by another
  // frame.
  const double now = double(Time::unscaledTime()) + 1e-6;
  // Due checks are moved out before any callback runs, since a callback may request another check
  // or call reset() and so change s.checks under the iterator.
  std::vector<State::Check> due;
  for (auto it = s.checks.begin(); it != s.checks.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = s.checks.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& c : due) {
    s.checked = true;
    // The status is read at delivery, so a setting changed since the request counts.
    if (c.done) c.done(status());
  }
}

// An exception leaving a noexcept function would terminate the process, so allocation and JSON
// encoding sit inside the try as well.
bool Analytics::logEvent(std::string_view name) noexcept {
  try {
    State& s = state();
    const bool available = status() == DependencyStatus::Available;
    std::string time = wallClockIso();
    if (s.recent.size() >= kRecentCap) s.recent.erase(s.recent.begin());
    s.recent.push_back({std::string(name), time, !available});
    if (!available) {
      ++s.dropped;
      return false;
    }
    nlohmann::json line = {{"name", std::string(name)}, {"time", time}};
    // The path is resolved per event, so a queued line keeps the folder that was current when it
    // was logged.
    writer().push(eventFilePath(), line.dump() + "\n");
    return true;
  } catch (...) {
    // The service never lets an error reach the game.
    return false;
  }
}

void Analytics::flush() { writer().flush(); }
void Analytics::shutdown() { writer().stop(); }
std::string Analytics::eventFilePath() { return App::persistentDataPath() + "/" + kFileName; }
const std::vector<Analytics::Sent>& Analytics::recent() { return state().recent; }

nlohmann::json Analytics::dump() {
  const State& s = state();
  nlohmann::json events = nlohmann::json::array();
  for (auto& e : s.recent) events.push_back({{"name", e.name}, {"time", e.time}, {"delivery", e.dropped ? "dropped" : "queued"}});
  return {{"status", int(status())},
          {"statusName", dependencyStatusName(status())},
          {"dependencyCheckDone", s.checked},
          {"file", eventFilePath()},
          {"written", writer().written()},
          {"writeFailures", writer().failed()},
          {"dropped", s.dropped},
          {"events", events}};
}

// The Writer's totals survive a reset. AnalyticsSystem compares them with the last values it saw,
// so totals falling back to zero would hide new failures.
void Analytics::reset() {
  writer().flush();
  state() = State{};
}

// Delivers the dependency check's completion on the game thread and flushes the queue at exit.
class AnalyticsSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "analytics"; }
  SystemOrder order() const override { return SystemOrder::Analytics; }
  void start(World&) override { DumpSections::add("analytics", [] { return Analytics::dump(); }); }
  void beginFrame() override {
    Analytics::deliverCallbacks();
    // Appends fail on the writer's thread; they are told here, on the game thread, and a folder
    // that stays unwritable is told once a minute, not once an event.
    const size_t failed = writer().failed();
    // With 2 failures seen and a total of 5, the message speaks of 3 events.
    if (failed > failedSeen_) {
      failures_.failed(std::to_string(failed - failedSeen_) + " event" + (failed - failedSeen_ == 1 ? "" : "s") +
                       " could not be appended to " + Analytics::eventFilePath());
      failedSeen_ = failed;
    } else if (failures_.failing() && writer().written() > writtenSeen_) {
      failures_.succeeded();
    }
    // Recovery is declared only when the written total has grown since this value; a frame without
    // events proves nothing.
    writtenSeen_ = writer().written();
  }
  size_t failedSeen_ = 0, writtenSeen_ = 0;
  WriteFailureLog failures_{"analytics events not saved"};
  void shutdown() override { Analytics::shutdown(); }
};
BZ_SYSTEM(AnalyticsSystem);

}  // namespace bz::analytics
