// The frame-scheduled waits. Each is used as `co_await NextFrame();` inside an engine::Task.
//
//   NextFrame(timing)           resumes at `timing` of the next frame (never in the current frame).
//   Frames(n, timing)           resumes at `timing` of the frame n frames after the current one;
//                               n <= 0 does not suspend.
//   WaitUntil(pred, timing)     the predicate is checked before suspending and then once per frame at
//                               `timing`; resumes when it returns true.
//   WaitWhile(pred, timing)     the same with the predicate negated.
//   Delay(ms, scaled)           resumes at the first Update timing at which `ms` milliseconds of game
//                               time (scaled by Time::TimeScale, so a time scale of 0 stops it) or of
//                               real frame time (scaled = false) have passed since the wait began.
//
// Every wait takes an optional CancellationToken: a token already cancelled makes the co_await throw
// OperationCanceled at once; one cancelled later does so at the next pass of the wait's timing.
// Throws std::logic_error from the co_await when no engine is running.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tasks/TaskScheduler.h"

namespace engine {

namespace detail {

class FrameCountWait final : public Waiter {
public:
    FrameCountWait(std::int64_t frames, FrameTiming timing, CancellationToken token);
    bool await_ready();
    void await_suspend(coro::coroutine_handle<> h) { Suspend(h); }
    void await_resume() const { ThrowIfCanceled(); }

protected:
    bool Ready() override;

private:
    std::int64_t m_frames;
    std::int64_t m_target = 0;
};

class PredicateWait final : public Waiter {
public:
    PredicateWait(std::function<bool()> pred, bool expected, FrameTiming timing, CancellationToken token);
    bool await_ready();
    void await_suspend(coro::coroutine_handle<> h) { Suspend(h); }
    void await_resume() const { ThrowIfCanceled(); }

protected:
    bool Ready() override;

private:
    std::function<bool()> m_pred;
    bool m_expected;
};

class DelayWait final : public Waiter {
public:
    DelayWait(double milliseconds, bool scaled, CancellationToken token);
    bool await_ready();
    void await_suspend(coro::coroutine_handle<> h);
    void await_resume() const { ThrowIfCanceled(); }

protected:
    bool Ready() override;

private:
    double Now() const;
    double m_seconds;
    bool m_scaled;
    double m_start = 0;
};

}  // namespace detail

inline detail::FrameCountWait NextFrame(FrameTiming timing = FrameTiming::Update, CancellationToken token = {}) {
    return detail::FrameCountWait(1, timing, std::move(token));
}
inline detail::FrameCountWait Frames(int n, FrameTiming timing = FrameTiming::Update, CancellationToken token = {}) {
    return detail::FrameCountWait(n, timing, std::move(token));
}
inline detail::PredicateWait WaitUntil(std::function<bool()> pred, FrameTiming timing = FrameTiming::Update,
                                       CancellationToken token = {}) {
    return detail::PredicateWait(std::move(pred), true, timing, std::move(token));
}
inline detail::PredicateWait WaitWhile(std::function<bool()> pred, FrameTiming timing = FrameTiming::Update,
                                       CancellationToken token = {}) {
    return detail::PredicateWait(std::move(pred), false, timing, std::move(token));
}
inline detail::DelayWait Delay(double milliseconds, bool scaled = true, CancellationToken token = {}) {
    return detail::DelayWait(milliseconds, scaled, std::move(token));
}

}  // namespace engine
