#pragma once
// Internal: the routine and timed-call scheduler of the World.
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/routine.h"

namespace bz {

class Component;

struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle handle;
  WaitKind wait = WaitKind::None;
  double until = 0;
  int64_t frame = 0;
  std::function<bool()> cond;
  bool condIsWhile = false;
  uint64_t child = 0;        // id of the routine this one waits for
  uint64_t parent = 0;       // id of the routine waiting for this one
  bool cancelled = false;
  bool running = false;
};

struct TimedCall {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::string op;
  double due = 0;
  float rate = -1;   // < 0: once
  int64_t frame = 0;
  bool cancelled = false;
};

class Scheduler {
 public:
  static Scheduler& get();

  RoutineHandle start(Component* owner, Routine r);
  void stop(Component* owner, RoutineHandle h);
  void stopAll(Component* owner);
  void invoke(Component* owner, std::string op, float delay, float rate);
  void cancelInvoke(Component* owner, const std::string* op);
  bool isInvoking(const Component* owner, const std::string* op) const;
  // Resumes what is due, in the order it was scheduled. `phase` picks which waits count.
  enum class Phase { Update, FixedUpdate, EndOfFrame };
  void run(Phase phase);
  size_t routineCount() const;
  void clearAll();
  // Awaitables call this for the routine currently running.
  bool startChild(Routine::Handle parent, Routine child);  // false: child already ended

 private:
  bool due(RoutineState& s, Phase phase) const;
  bool resume(RoutineState* s);   // false when the routine ended (and was freed)
  void finish(RoutineState* s);
  RoutineState* byId(uint64_t id) const;
  void destroyState(RoutineState* s);

  struct Entry { bool isCall; RoutineState* routine; TimedCall* call; };
  void enqueue(const Entry& e);
  void place(const Entry& e);
  std::vector<Entry> queues_[3];   // by Phase
  std::vector<Entry> incoming_;
  std::vector<Entry> next_;
  std::unordered_map<uint64_t, std::unique_ptr<RoutineState>> routines_;
  std::vector<std::unique_ptr<TimedCall>> calls_;
  uint64_t nextId_ = 1;
  bool running_ = false;
};

}  // namespace bz
