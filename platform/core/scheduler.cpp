/*
 * Runs coroutines and timed calls for their owning components. start(), startChild() and invoke()
 * create a state under a fresh id and queue an entry with a raw pointer to it; run() walks one
 * phase's queue, resumes what is due and keeps the rest. Entries added during a pass wait in
 * incoming_ and are not visited in that pass. routines_ and calls_ own the states, so a state may
 * be freed only when no queue entry points to it.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace bz {

Scheduler& Scheduler::get() {
  static Scheduler s;
  return s;
}

RoutineState* Scheduler::byId(uint64_t id) const {
  auto it = routines_.find(id);
  return it == routines_.end() ? nullptr : it->second.get();
}

// Runs the routine up to its first wait before returning. A routine that never waits is already
// freed by then, yet its non-zero id is still returned; byId() finds nothing for it, so a later
// stop() does nothing.
RoutineHandle Scheduler::start(Component* owner, Routine r) {
  if (!r.valid()) return {};
  auto st = std::make_unique<RoutineState>();
  st->id = nextId_++;
  st->owner = owner;
  st->handle = r.release();
  st->handle.promise().state = st.get();
  RoutineState* s = st.get();
  const uint64_t id = s->id;
  routines_.emplace(id, std::move(st));
  if (resume(s)) enqueue({false, s, nullptr});  // ran to its first wait
  return {id};
}

// Runs a child inside the parent's co_await. Returning false makes the parent continue without
// suspending; returning true leaves it suspended until finish() resumes it.
bool Scheduler::startChild(Routine::Handle parent, Routine child) {
  RoutineState* ps = parent.promise().state;
  auto st = std::make_unique<RoutineState>();
  st->id = nextId_++;
  st->owner = ps ? ps->owner : nullptr;
  st->handle = child.release();
  st->handle.promise().state = st.get();
  st->parent = ps ? ps->id : 0;
  RoutineState* s = st.get();
  const uint64_t id = s->id;
  if (ps) {
    ps->wait = WaitKind::Child;
    ps->child = id;
  }
  routines_.emplace(id, std::move(st));
  resume(s);
  if (ps && ps->cancelled) return true;   // stopped meanwhile: stays suspended and is reaped
  // Looked up by id because resume() has freed s if the child ended.
  if (!byId(id)) {
    // Finished without waiting: the parent carries on at once.
    if (ps) { ps->wait = WaitKind::None; ps->child = 0; }
    return false;
  }
  enqueue({false, s, nullptr});
  return true;
}

bool Scheduler::resume(RoutineState* s) {
  s->running = true;
  s->wait = WaitKind::None;
  s->handle.resume();
  s->running = false;
  // A stop() from the routine's own body only sets cancelled, so s is still readable and is freed
  // here.
  if (s->handle.done() || s->cancelled) {
    finish(s);
    return false;
  }
  return true;
}

void Scheduler::finish(RoutineState* s) {
  // Copied first, since destroyState() frees s.
  const uint64_t parentId = s->parent;
  const bool cancelled = s->cancelled;
  destroyState(s);
  if (parentId && !cancelled) {
    RoutineState* p = byId(parentId);
    // A parent still inside its own co_await (the child ended at once) is not resumed here.
    if (p && p->wait == WaitKind::Child && !p->cancelled && !p->running) resume(p);
  }
}

void Scheduler::destroyState(RoutineState* s) {
  if (s->running) {  // destroyed from inside itself: finish when it suspends
    s->cancelled = true;
    return;
  }
  // Children die with their parent.
  if (s->child) {
    // Clearing parent keeps a child that is still running from looking for this state when it
    // finishes.
    if (RoutineState* c = byId(s->child)) { c->parent = 0; c->cancelled = true; if (!c->running) destroyState(c); }
  }
  for (auto& q : queues_)
    for (auto& e : q) if (!e.isCall && e.routine == s) e.routine = nullptr;
  for (auto& e : incoming_) if (!e.isCall && e.routine == s) e.routine = nullptr;
  for (auto& e : next_) if (!e.isCall && e.routine == s) e.routine = nullptr;
  auto h = s->handle;
  std::unique_ptr<RoutineState> keep;
  // keep holds the state until the frame is gone: destructors of the frame's locals run in
  // destroy() and may call the scheduler, which by then no longer lists this routine.
  if (auto it = routines_.find(s->id); it != routines_.end()) { keep = std::move(it->second); routines_.erase(it); }
  if (h) h.destroy();
}

void Scheduler::stop(Component* owner, RoutineHandle h) {
  RoutineState* s = byId(h.id);
  if (!s || s->owner != owner) return;
  s->cancelled = true;
  if (!s->running) destroyState(s);
}

void Scheduler::stopAll(Component* owner) {
  // Gathered first because destroyState() erases from routines_, which would break the loop over
  // it.
  std::vector<RoutineState*> victims;
  for (auto& [id, r] : routines_)
    if (r->owner == owner) victims.push_back(r.get());
  for (RoutineState* v : victims) {
    if (!byId(v->id)) continue;  // already gone with a parent
    v->cancelled = true;
    if (!v->running) destroyState(v);
  }
}

// A negative rate means a single call, zero or more a repeating one. A delay of 0 given in frame
// 10 fires in frame 11 at the earliest, since run() wants a later frame.
void Scheduler::invoke(Component* owner, std::string op, float delay, float rate) {
  auto c = std::make_unique<TimedCall>();
  c->id = nextId_++;
  c->owner = owner;
  c->op = std::move(op);
  c->due = double(Time::time()) + std::max(0.0f, delay);
  c->rate = rate;
  c->frame = Time::frameCount();
  TimedCall* p = c.get();
  calls_.push_back(std::move(c));
  enqueue({true, nullptr, p});
}

void Scheduler::cancelInvoke(Component* owner, const std::string* op) {
  // Only marks the calls: a queue entry may still point to them, so run() drops and frees them.
  for (auto& c : calls_)
    if (c->owner == owner && (!op || c->op == *op)) c->cancelled = true;
}

bool Scheduler::isInvoking(const Component* owner, const std::string* op) const {
  for (auto& c : calls_)
    if (c->owner == owner && !c->cancelled && (!op || c->op == *op)) return true;
  return false;
}

size_t Scheduler::routineCount() const { return routines_.size(); }

// Tells whether a wait is over in this phase. The end-of-frame and fixed-step waits ignore the
// frame number, so one begun in this frame's update can end in the same frame.
bool Scheduler::due(RoutineState& s, Phase phase) const {
  const int64_t f = Time::frameCount();
  switch (s.wait) {
    case WaitKind::EndOfFrame: return phase == Phase::EndOfFrame;
    case WaitKind::FixedUpdate: return phase == Phase::FixedUpdate;
    // Polling does not wake a parent; finish() does when the child ends.
    case WaitKind::Child: return false;
    default: break;
  }
  // The remaining waits end in a later frame: WaitForSeconds(0) begun in frame 7 resumes in frame
  // 8 at the earliest.
  if (phase != Phase::Update || f <= s.frame) return false;
  switch (s.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::ScaledSeconds: return double(Time::time()) >= s.until - 1e-9;
    case WaitKind::RealSeconds: return double(Time::unscaledTime()) >= s.until - 1e-9;
    case WaitKind::Condition: return s.condIsWhile ? !s.cond() : s.cond();
    case WaitKind::None: return true;
    default: return false;
  }
}

void Scheduler::enqueue(const Entry& e) {
  if (running_) incoming_.push_back(e);
  else place(e);
}

void Scheduler::place(const Entry& e) {
  // Each phase keeps its own queue, so the fixed-step and end-of-frame passes only visit
  // the routines that wait for them.
  Phase p = Phase::Update;
  if (!e.isCall && e.routine) {
    if (e.routine->wait == WaitKind::FixedUpdate) p = Phase::FixedUpdate;
    else if (e.routine->wait == WaitKind::EndOfFrame) p = Phase::EndOfFrame;
  }
  queues_[int(p)].push_back(e);
}

void Scheduler::run(Phase phase) {
  std::vector<Entry>& queue_ = queues_[int(phase)];
  if (queue_.empty()) return;
  running_ = true;
  // A member rather than a local, so destroyState() can blank entries already moved here.
  std::vector<Entry>& next = next_;
  next.clear();
  // Index loop: the queue is not resized while running (new work goes to incoming_).
  for (size_t i = 0; i < queue_.size(); ++i) {
    Entry e = queue_[i];
    if (e.isCall) {
      TimedCall* c = e.call;
      if (c->cancelled) continue;
      if (phase != Phase::Update || Time::frameCount() <= c->frame || double(Time::time()) < c->due - 1e-9) {
        next.push_back(e);
        continue;
      }
      Component* owner = c->owner;
      const std::string op = c->op;
      if (c->rate >= 0) {
        // Counts from the planned time, not the present one, so lateness does not add up: due 1.0
        // with rate 0.5, reached at 1.2, gives 1.5. The frame number stored next limits a call
        // that is far behind to one run per frame.
        c->due += std::max(c->rate, 0.0001f);
        c->frame = Time::frameCount();
        incoming_.push_back(e);
      } else {
        // Marked before the call, so isInvoking() no longer counts it inside the operation.
        c->cancelled = true;
      }
      owner->call(op);
      continue;
    }
    RoutineState* s = e.routine;
    if (!s) continue;
    if (!due(*s, phase)) { next.push_back(e); continue; }
    if (resume(s)) {
      queue_[i].routine = nullptr;
      incoming_.push_back({false, s, nullptr});
    }
  }
  // Drop entries of routines that ended during this pass (destroyState nulled them).
  next.erase(std::remove_if(next.begin(), next.end(), [](const Entry& e) { return !e.isCall && !e.routine; }), next.end());
  queue_.swap(next);
  next.clear();
  running_ = false;
  for (auto& e : incoming_) if (e.isCall || e.routine) place(e);
  incoming_.clear();
  // Free finished timed calls.
  if (!calls_.empty()) calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](auto& c) {
                 if (!c->cancelled) return false;
                 // The entry holds a raw pointer, so a cancelled call is freed only once the
                 // Update queue, the sole one that calls use, has dropped it.
                 for (auto& e : queues_[0]) if (e.isCall && e.call == c.get()) return false;
                 return true;
               }), calls_.end());
}

void Scheduler::clearAll() {
  for (auto& q : queues_) q.clear();
  incoming_.clear();
  while (!routines_.empty()) {
    RoutineState* s = routines_.begin()->second.get();
    // While running is set, destroyState() only flags the state, and this loop would not end.
    s->running = false;
    s->child = 0;
    destroyState(s);
  }
  calls_.clear();
}

// ---- awaitables ------------------------------------------------------------------------------
static RoutineState* st(std::coroutine_handle<Routine::promise_type> h) { return h.promise().state; }

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  if (auto* s = st(h)) { s->wait = WaitKind::ScaledSeconds; s->until = double(Time::time()) + seconds; s->frame = Time::frameCount(); }
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  if (auto* s = st(h)) { s->wait = WaitKind::RealSeconds; s->until = double(Time::unscaledTime()) + seconds; s->frame = Time::frameCount(); }
}
void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  if (auto* s = st(h)) { s->wait = WaitKind::NextFrame; s->frame = Time::frameCount(); }
}
void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  if (auto* s = st(h)) { s->wait = WaitKind::EndOfFrame; s->frame = Time::frameCount(); }
}
void WaitForFixedUpdate::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  if (auto* s = st(h)) { s->wait = WaitKind::FixedUpdate; s->frame = Time::frameCount(); }
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  if (auto* s = st(h)) { s->wait = WaitKind::Condition; s->cond = cond; s->condIsWhile = false; s->frame = Time::frameCount(); }
}
void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  if (auto* s = st(h)) { s->wait = WaitKind::Condition; s->cond = cond; s->condIsWhile = true; s->frame = Time::frameCount(); }
}
bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  // The frame moves to the scheduler, so the awaited Routine object no longer destroys it.
  Routine child(h_);
  h_ = {};
  return Scheduler::get().startChild(parent, std::move(child));
}

}  // namespace bz
