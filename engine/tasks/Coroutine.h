// The one place that includes the coroutine library. GCC 12 and Clang with libstdc++ provide
// <coroutine>; libc++ of Clang 14 (the WebAssembly toolchain) keeps it in <experimental/coroutine>.
// Everything else in the engine and the app names the types through namespace engine::coro.
#pragma once

#if defined(_LIBCPP_VERSION) || defined(__clang__)
#if __has_include(<coroutine>) && defined(__cpp_impl_coroutine)
#include <coroutine>
#define QUORVIA_CORO_STD 1
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
#define QUORVIA_CORO_STD 0
#else
#error "no coroutine header found"
#endif
#else
#include <coroutine>
#define QUORVIA_CORO_STD 1
#endif

namespace engine::coro {
#if QUORVIA_CORO_STD
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif
}  // namespace engine::coro
