/*
 * Defines the coroutine type that delayed routines return and the awaitables they can wait on. A
 * Routine owns its coroutine frame until release() hands it to the scheduler, which puts a
 * RoutineState pointer in the promise before the first resume. Awaiting then records the kind of
 * wait in that state, and the scheduler reads it later to decide when to resume.
 */
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace bz {

class Component;
struct RoutineState;

// Handle to a running routine (0 = none). Valid until the routine ends.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// A delayed routine: a C++20 coroutine that waits with co_await and is resumed by the World
// at frame boundaries.
//   bz::Routine Blink() { co_await bz::WaitForSeconds(1); light->setEnabled(false); }
//   startCoroutine(Blink());
class Routine {
 public:
  struct promise_type {
    // Null until the scheduler adopts the frame; the wait structs record nothing while it is null.
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // The body does not start on the call, so the scheduler can set state before the first
    // co_await looks for it.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Staying suspended at the end keeps the frame alive for handle.done(); it must then be
    // destroyed explicitly.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  // The source is emptied, or both objects would destroy the same frame.
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { if (h_) h_.destroy(); }
  // The caller must destroy the returned frame, since the destructor no longer does.
  Handle release() { Handle h = h_; h_ = {}; return h; }
  bool valid() const { return bool(h_); }

  // Awaiting a routine runs it as a child and resumes when it ends.
  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() noexcept {}

 private:
  Handle h_;
};

enum class WaitKind : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, Condition, EndOfFrame, FixedUpdate, Child };

// Awaitables.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  // Suspends even for 0 seconds, so the wait costs at least one frame.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() noexcept {}
};
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() noexcept {}
};
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() noexcept {}
};
struct WaitUntil {
  std::function<bool()> cond;
  explicit WaitUntil(std::function<bool()> c) : cond(std::move(c)) {}
  // A condition that already holds costs no frame: the routine goes on without suspending.
  bool await_ready() const { return cond(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() noexcept {}
};
struct WaitWhile {
  std::function<bool()> cond;
  explicit WaitWhile(std::function<bool()> c) : cond(std::move(c)) {}
  bool await_ready() const { return !cond(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() noexcept {}
};

}  // namespace bz
