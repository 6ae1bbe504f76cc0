/*
 * Decides when each frame wait is over. await_ready can skip the suspension; otherwise Suspend
 * registers the object with the scheduler, which calls Ready once per pass. The scheduler tests
 * the token before Ready, so Ready looks at its own condition alone.
 */
#include "engine/tasks/Awaitables.h"

#include "engine/app/Time.h"

namespace engine::detail {

FrameCountWait::FrameCountWait(std::int64_t frames, FrameTiming timing, CancellationToken token)
    : Waiter(timing, std::move(token)), m_frames(frames) {}

bool FrameCountWait::await_ready() {
    // Counted from the await, not from construction: awaited in frame 10 with m_frames 2, the
    // target is 12.
    m_target = Time::FrameCount() + m_frames;
    return m_frames <= 0 || Token().IsCancellationRequested();
}

bool FrameCountWait::Ready() { return Time::FrameCount() >= m_target; }

PredicateWait::PredicateWait(std::function<bool()> pred, bool expected, FrameTiming timing, CancellationToken token)
    : Waiter(timing, std::move(token)), m_pred(std::move(pred)), m_expected(expected) {}

bool PredicateWait::await_ready() {
    if (Token().IsCancellationRequested()) return true;
    return !m_pred || m_pred() == m_expected;
}

// An empty m_pred never gets here, because await_ready does not suspend for one.
bool PredicateWait::Ready() { return m_pred() == m_expected; }

DelayWait::DelayWait(double milliseconds, bool scaled, CancellationToken token)
    : Waiter(FrameTiming::Update, std::move(token)), m_seconds(milliseconds / 1000.0), m_scaled(scaled) {}

double DelayWait::Now() const { return m_scaled ? Time::TimeSinceStart() : Time::UnscaledTime(); }

bool DelayWait::await_ready() { return m_seconds <= 0 || Token().IsCancellationRequested(); }

void DelayWait::await_suspend(coro::coroutine_handle<> h) {
    m_start = Now();
    Suspend(h);
}

bool DelayWait::Ready() { return Now() - m_start >= m_seconds - 1e-9; }

}  // namespace engine::detail
