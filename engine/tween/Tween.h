// Value tweens: a float from a start to an end value over a duration of game time (scaled by
// Time::TimeScale), calling a setter each step.
//
//   auto t = Tween::Float(0, 1, 0.5f, [&](float v) { Grow(v); }, cts.Token());
//   co_await t;                       // resumes when it finished or was cancelled; never throws
//
// Steps run once per frame after the Update continuations: the first step is in the frame after the
// tween was made; each step sets from + (to - from) * ease(elapsed / duration), and the last step sets
// exactly `to`. A cancelled tween stops at its next step without calling the setter again and counts
// as finished. A duration <= 0 sets `to` at the first step. The default easing is OutQuad.
// An exception thrown by the setter stops that tween and is logged. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Coroutine.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine };

// The eased fraction for t in 0..1 (clamped).
float Evaluate(Ease ease, float t);

struct TweenState {
    float from = 0, to = 0, duration = 0, elapsed = 0;
    Ease ease = Ease::OutQuad;
    std::function<void(float)> setter;
    CancellationToken token;
    bool finished = false;
    bool canceled = false;
    std::vector<coro::coroutine_handle<>*> waiting;
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> s) : m_state(std::move(s)) {}

    // Finished (reached its end or was cancelled). An empty handle counts as finished.
    bool IsDone() const { return !m_state || m_state->finished; }
    bool WasCanceled() const { return m_state && m_state->canceled; }
    // Stops the tween at its next step, as a cancelled token would.
    void Kill() {
        if (m_state) m_state->canceled = true;
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<TweenState> s) : m_state(std::move(s)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter();
        bool await_ready() const noexcept;
        void await_suspend(coro::coroutine_handle<> h);
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<TweenState> m_state;
        coro::coroutine_handle<> m_handle;
    };
    Awaiter operator co_await() const { return Awaiter(m_state); }

private:
    std::shared_ptr<TweenState> m_state;
};

// The engine's set of running tweens.
class TweenRunner {
public:
    // The runner of the running engine, or nullptr.
    static TweenRunner* Current();

    TweenHandle Add(float from, float to, float durationSeconds, std::function<void(float)> setter,
                    CancellationToken token = {}, Ease ease = Ease::OutQuad);
    // One step of every tween by `deltaSeconds`; resumes the tasks awaiting tweens that finished.
    void Step(float deltaSeconds);
    // Drops every tween without resuming its waiters (the engine is stopping).
    void Clear();
    std::size_t Count() const { return m_tweens.size(); }

private:
    std::vector<std::shared_ptr<TweenState>> m_tweens;
    std::vector<std::shared_ptr<TweenState>> m_added;
    bool m_stepping = false;
};

class Tween {
public:
    // A tween on the running engine's runner. Without a running engine, sets `to` at once, logs an
    // error and returns a finished handle.
    static TweenHandle Float(float from, float to, float durationSeconds, std::function<void(float)> setter,
                             CancellationToken token = {}, Ease ease = Ease::OutQuad);
};

}  // namespace engine
