/*
 * Advances running tweens once per Step and wakes the coroutines awaiting those that ended. A
 * tween's state is shared by the runner, its handles and their awaiters, so Kill only sets a flag
 * that the next Step reads. Step works in a fixed order: update the tweens, remove the finished,
 * resume their waiters, then take in tweens that setters added meanwhile.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/Engine.h"
#include "engine/log/Log.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * 3.14159265358979f));
    }
    return t;
}

namespace {
void ResumeWaiting(TweenState& s) {
    // One at a time: a resumed task may destroy another awaiter, which then withdraws itself.
    while (!s.waiting.empty()) {
        // The slot lies inside the awaiter, which resuming may destroy, so the handle is copied
        // out and the slot emptied first. The empty handle tells ~Awaiter that it is no longer
        // listed.
        auto* slot = s.waiting.front();
        s.waiting.erase(s.waiting.begin());
        auto h = *slot;
        *slot = {};
        h.resume();
    }
}
}  // namespace

// Destroying a suspended task also ends here, and its slot must leave the list or Step would
// resume a dead frame. After Clear the slot is already gone, hence the end test.
TweenHandle::Awaiter::~Awaiter() {
    if (!m_handle || !m_state) return;
    auto& w = m_state->waiting;
    auto it = std::find(w.begin(), w.end(), &m_handle);
    if (it != w.end()) w.erase(it);
}

bool TweenHandle::Awaiter::await_ready() const noexcept { return !m_state || m_state->finished; }

void TweenHandle::Awaiter::await_suspend(coro::coroutine_handle<> h) {
    // The list keeps this member's address, so the awaiter must stay in place until resumed.
    // m_state is not null here because await_ready reports ready without one.
    m_handle = h;
    m_state->waiting.push_back(&m_handle);
}

TweenRunner* TweenRunner::Current() {
    Engine* e = Engine::Current();
    return e ? &e->GetTweens() : nullptr;
}

// A setter may call this while Step walks m_tweens; the new tween then goes to m_added, since
// growing m_tweens would invalidate the loop.
TweenHandle TweenRunner::Add(float from, float to, float durationSeconds, std::function<void(float)> setter,
                             CancellationToken token, Ease ease) {
    auto s = std::make_shared<TweenState>();
    s->from = from;
    s->to = to;
    s->duration = durationSeconds;
    s->setter = std::move(setter);
    s->token = std::move(token);
    s->ease = ease;
    (m_stepping ? m_added : m_tweens).push_back(s);
    return TweenHandle(s);
}

void TweenRunner::Step(float deltaSeconds) {
    m_stepping = true;
    std::vector<std::shared_ptr<TweenState>> finished;
    for (auto& s : m_tweens) {
        if (s->canceled || s->token.IsCancellationRequested()) {
            s->canceled = true;
            s->finished = true;
        } else {
            s->elapsed += deltaSeconds;
            // Testing the duration first keeps zero out of the division below. Halfway from 0 to
            // 10, OutQuad gives 7.5.
            const bool last = s->duration <= 0 || s->elapsed >= s->duration;
            const float value = last ? s->to : s->from + (s->to - s->from) * Evaluate(s->ease, s->elapsed / s->duration);
            try {
                if (s->setter) s->setter(value);
            } catch (const std::exception& e) {
                Log::Error("tween", std::string("a tween's setter threw; the tween stops: ") + e.what());
                s->finished = true;
            }
            if (last) s->finished = true;
        }
        if (s->finished) finished.push_back(s);
    }
    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(), [](const auto& s) { return s->finished; }),
                   m_tweens.end());
    m_stepping = false;
    for (auto& s : finished) ResumeWaiting(*s);
    // Tweens made by the resumed tasks (or by setters) join now and take their first step next frame.
    m_tweens.insert(m_tweens.end(), m_added.begin(), m_added.end());
    m_added.clear();
}

// Waiting tasks stay suspended, and handles to the dropped tweens report not done, since finished
// is not set.
void TweenRunner::Clear() {
    for (auto& s : m_tweens) s->waiting.clear();
    for (auto& s : m_added) s->waiting.clear();
    m_tweens.clear();
    m_added.clear();
}

TweenHandle Tween::Float(float from, float to, float durationSeconds, std::function<void(float)> setter,
                         CancellationToken token, Ease ease) {
    TweenRunner* runner = TweenRunner::Current();
    if (!runner) {
        Log::Error("tween", "Tween::Float without a running engine; the end value is set at once");
        // Called directly, so an exception from the setter reaches the caller, unlike in Step.
        if (setter) setter(to);
        auto s = std::make_shared<TweenState>();
        s->finished = true;
        return TweenHandle(s);
    }
    return runner->Add(from, to, durationSeconds, std::move(setter), std::move(token), ease);
}

}  // namespace engine
