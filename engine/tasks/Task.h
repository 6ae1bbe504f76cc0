// engine::Task<T>: a frame-scheduled coroutine on the main thread.
//
//   Task<void> LoadLater() {
//       co_await NextFrame();              // resumes at the next frame's Update timing
//       co_await Delay(500);               // half a second of scaled time
//   }
//
// Contract:
//   * Eager start: calling the coroutine runs its body synchronously up to its first suspending
//     co_await (or to its end), then returns the Task to the caller.
//   * A Task owns its coroutine frame. Destroying a Task whose body is suspended destroys the frame
//     (its locals' destructors run) and withdraws its pending wait; the body never resumes. So a Task
//     must be kept (a member, awaited by another task, or handed to FireAndForget); Task is
//     [[nodiscard]] for that reason.
//   * co_await on a Task suspends the awaiting task until the awaited one finishes, then yields its
//     result or rethrows the exception that ended it. A Task can be awaited once.
//   * Move-only.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/tasks/Coroutine.h"

namespace engine {

namespace detail {

struct PromiseBase;

// The end of a task's body: raises the scheduler's flag and resumes the task awaiting it.
//
// Symmetric transfer (returning the continuation) needs a guaranteed tail call; WebAssembly without
// its tail-call feature has none, so there the awaiter resumes the continuation itself. That costs one
// stack frame per finished task of a chain of awaits, released as the chain unwinds; the frame being
// left is already suspended, so the continuation may destroy it (nothing here touches it after).
struct TransferringFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<Promise> h) noexcept {
        auto& p = h.promise();
        if (p.finishedFlag) *p.finishedFlag = true;
        if (p.continuation) return p.continuation;
        return coro::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

struct ResumingFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(coro::coroutine_handle<Promise> h) noexcept {
        auto& p = h.promise();
        if (p.finishedFlag) *p.finishedFlag = true;
        if (coro::coroutine_handle<> next = p.continuation) next.resume();
    }
    void await_resume() const noexcept {}
};

#if defined(__wasm__) && !defined(__wasm_tail_call__)
using FinalAwaiter = ResumingFinalAwaiter;
#else
using FinalAwaiter = TransferringFinalAwaiter;
#endif

// What every task's promise shares, so that the scheduler can keep tasks of any result type.
struct PromiseBase {
    coro::coroutine_handle<> continuation;
    std::exception_ptr exception;
    // Set by the scheduler for detached tasks: raised when the body has finished, so the scheduler
    // knows to settle its finished tasks.
    bool* finishedFlag = nullptr;

    coro::suspend_never initial_suspend() noexcept { return {}; }

    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

}  // namespace detail

template <typename T = void>
class [[nodiscard]] Task;

namespace detail {

template <typename T>
struct TaskPromise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) noexcept : m_handle(h) {}
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    // Whether the Task holds a coroutine (a default-constructed or moved-from Task does not).
    bool Valid() const { return static_cast<bool>(m_handle); }
    // Whether the body has finished (returned or thrown). An empty Task counts as finished.
    bool IsDone() const { return !m_handle || m_handle.done(); }
    // Whether the body ended with an exception.
    bool IsFaulted() const { return m_handle && m_handle.done() && m_handle.promise().exception; }
    std::exception_ptr Exception() const { return m_handle ? m_handle.promise().exception : nullptr; }

    // Destroys the frame now (see the contract above).
    void Reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }

    // The result of a finished task; rethrows its exception. Misuse (not finished) throws
    // std::logic_error.
    decltype(auto) Result() {
        if (!m_handle || !m_handle.done()) throw std::logic_error("Task::Result on an unfinished task");
        if (m_handle.promise().exception) std::rethrow_exception(m_handle.promise().exception);
        if constexpr (!std::is_void_v<T>) return std::move(*m_handle.promise().value);
    }

    auto operator co_await() & noexcept { return Awaiter{m_handle}; }
    auto operator co_await() && noexcept { return Awaiter{m_handle}; }

    // For the scheduler: gives up ownership of the frame.
    Handle Release() noexcept { return std::exchange(m_handle, {}); }

private:
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        void await_suspend(coro::coroutine_handle<> awaiting) noexcept { handle.promise().continuation = awaiting; }
        T await_resume() {
            if (!handle) throw std::logic_error("co_await on an empty Task");
            if (handle.promise().exception) std::rethrow_exception(handle.promise().exception);
            if constexpr (!std::is_void_v<T>) return std::move(*handle.promise().value);
        }
    };

    Handle m_handle;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(coro::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(coro::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

// Hands a task to the frame loop's scheduler, which keeps it until it finishes. When it ends with an
// exception, the exception is written to the log as an error line "task <name>: <what>" (an
// OperationCanceled end is logged as an info line) and the frame loop goes on. A task that has already
// finished is settled at once. Without a running engine the task is destroyed and an error is logged.
void FireAndForgetHandle(coro::coroutine_handle<> frame, detail::PromiseBase& promise, std::string name);

template <typename T>
void FireAndForget(Task<T> task, std::string name = "task") {
    if (!task.Valid()) return;
    auto handle = task.Release();
    FireAndForgetHandle(handle, handle.promise(), std::move(name));
}

}  // namespace engine
