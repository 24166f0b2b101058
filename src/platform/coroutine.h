#pragma once
// The coroutine types the routines need. The web build's standard library still keeps them
// in <experimental/coroutine> (its compiler supports C++20 coroutines either way); this picks
// whichever the library has, so the rest of the code names salon::coro only.

#if __has_include(<coroutine>)
#include <coroutine>
namespace salon::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace salon::coro
#else
#include <experimental/coroutine>
namespace salon::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace salon::coro
#endif
