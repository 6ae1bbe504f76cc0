// Cooperative cancellation of frame-scheduled waits.
//
// A CancellationTokenSource hands out tokens; Cancel() marks them all. A wait given a token (NextFrame,
// Frames, WaitUntil, Delay, tweens) checks it at its frame timing: a cancelled wait resumes its task by
// throwing OperationCanceled from the co_await, which ends the task unless it catches it. A task that
// was started with FireAndForget treats OperationCanceled as a normal end and logs nothing.
// Main thread only.
#pragma once

#include <memory>
#include <stdexcept>

namespace engine {

// Thrown from a co_await whose token was cancelled.
class OperationCanceled : public std::runtime_error {
public:
    OperationCanceled() : std::runtime_error("the operation was canceled") {}
};

class CancellationToken {
public:
    // A token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return m_state && *m_state; }
    // Whether a source stands behind the token (None() has none and can never be cancelled).
    bool CanBeCanceled() const { return m_state != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceled();
    }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<const bool> state) : m_state(std::move(state)) {}
    std::shared_ptr<const bool> m_state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : m_state(std::make_shared<bool>(false)) {}

    // Marks every token of this source; cancelling twice changes nothing.
    void Cancel() { *m_state = true; }
    bool IsCancellationRequested() const { return *m_state; }
    CancellationToken Token() const { return CancellationToken(m_state); }

private:
    std::shared_ptr<bool> m_state;
};

}  // namespace engine
