#pragma once
// Timed sequences as C++20 coroutines.
//
//   Routine Blink(int times) {
//     for (int i = 0; i < times; ++i) {
//       co_await Wait::Seconds(0.5f);     // game time (stops while the time scale is 0)
//       ...
//     }
//     co_await Wait::RealSeconds(1);      // real time
//     co_await Wait::NextFrame();
//     co_await Wait::EndOfFrame();        // after rendering
//     co_await Wait::FixedStep();         // after the next fixed physics step
//     co_await Wait::Until([&] { return ready; });  // checked once per frame
//     co_await OtherRoutine();            // runs a nested sequence to its end
//   }
//   component->StartRoutine(Blink(3));
//
// A routine belongs to the component that starts it: stopping it, deactivating the
// component's object or destroying it ends the routine where it waits. Handles are move-only;
// pass state in by value (the coroutine frame outlives the caller's locals).
//
// A nested routine that throws (the exception is logged) or is stopped ends the whole
// routine at that point: the statement after `co_await Child()` never runs. A routine that
// is stopped while it runs goes on to its next wait and ends there. Ending destroys the
// coroutine frames, so their locals' destructors run: a ScopeGuard puts back what a routine
// set around its waits.
//
// A routine may act on objects other than its owner. One that lives as long as the scene
// (a pooled copy, a scene service) may be held by pointer; anything else is held through a
// Weak handle and checked after every wait.
#include "engine/core/Coroutine.h"
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;
struct RoutineState;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until };

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    coro::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(_h); }
  Handle release() { return std::exchange(_h, {}); }

  // Awaiting a routine inside another runs it to its end as part of the outer one.
  bool await_ready() const noexcept { return !_h || _h.done(); }
  coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  Handle _h;
};

// What a suspended routine waits for; filled by the awaiters below.
struct RoutineState {
  RoutineId id = 0;
  class Component* owner = nullptr;
  Routine::Handle root;
  Routine::Handle leaf;  // innermost running coroutine, resumed by the scheduler
  WaitKind wait = WaitKind::None;
  double until = 0;                 // target time for Seconds / RealSeconds
  uint64_t stamp = 0;               // scheduler phase in which the wait began
  std::function<bool()> predicate;  // Until
  bool running = false;
  bool stopped = false;
  bool done = false;
};

// Runs `fn` when the scope ends: at its end, by an exception, or because the routine holding
// it was stopped where it waits.
//   canMove = false;
//   ScopeGuard unlock([this] { canMove = true; });
//   co_await Wait::Seconds(0.2f);
template <class F>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(F fn) : _fn(std::move(fn)) {}
  ~ScopeGuard() {
    if (_armed) _fn();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  void Dismiss() { _armed = false; }

 private:
  F _fn;
  bool _armed = true;
};

namespace detail {
// Records the wait on the routine's state; implemented by the world's scheduler.
void BeginWait(RoutineState* state, WaitKind kind, double seconds, std::function<bool()> pred);
}  // namespace detail

namespace Wait {
struct Awaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::BeginWait(h.promise().state, kind, seconds, std::move(pred)); }
  void await_resume() const noexcept {}
};
inline Awaiter NextFrame() { return {WaitKind::NextFrame}; }
inline Awaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline Awaiter FixedStep() { return {WaitKind::FixedStep}; }
inline Awaiter Seconds(float s) { return {WaitKind::Seconds, static_cast<double>(s)}; }
inline Awaiter RealSeconds(float s) { return {WaitKind::RealSeconds, static_cast<double>(s)}; }
inline Awaiter Until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
inline Awaiter While(std::function<bool()> pred) {
  return {WaitKind::Until, 0, [p = std::move(pred)] { return !p(); }};
}
}  // namespace Wait

}  // namespace engine
