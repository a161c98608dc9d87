#pragma once
// The coroutine support library's names, from <coroutine> where the standard library has
// it and from <experimental/coroutine> where it does not yet (libc++ 13, as in Debian's
// emscripten). The compiler's own coroutine machinery is the same in both.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
