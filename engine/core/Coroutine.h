#pragma once
// The coroutine types the routines need, from <coroutine> where the C++ library has it and from
// <experimental/coroutine> where it has only that (the browser build's library).

#if __has_include(<coroutine>)
#include <coroutine>
namespace fw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace fw::coro
#else
#include <experimental/coroutine>
namespace fw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace fw::coro
#endif
