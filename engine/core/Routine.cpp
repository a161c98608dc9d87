#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace engine {

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // A stopped routine (or one whose child threw) does not go back to the routine awaiting
  // it: the scheduler ends the whole chain where it is.
  if (p.continuation && !(p.state && p.state->stopped)) {
    if (p.state) p.state->leaf = Handle::from_address(p.continuation.address());
    return p.continuation;
  }
  if (p.state) p.state->done = true;
  return coro::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Write("Exception in a timed sequence: " + what);
  if (state) state->stopped = true;
}

coro::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  RoutineState* state = parent.promise().state;
  if (state && state->stopped) return coro::noop_coroutine();  // stopped: the child never starts
  auto& cp = _h.promise();
  cp.state = parent.promise().state;
  cp.continuation = parent;
  if (cp.state) cp.state->leaf = _h;
  return _h;
}

namespace detail {
void BeginWait(RoutineState* state, WaitKind kind, double seconds, std::function<bool()> pred) {
  if (!state || !state->owner) return;
  World::Require().BeginWait(state, kind, seconds, std::move(pred));
}
}  // namespace detail

}  // namespace engine
