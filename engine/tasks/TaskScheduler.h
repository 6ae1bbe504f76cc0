// The frame loop's scheduler of task continuations.
//
// Waits register a Waiter at one of three timings of the frame; the engine runs each timing once per
// frame (PreUpdate before the event system and components' Update, Update after components' Update,
// LateUpdate after components' LateUpdate). A pass resumes, in registration order, every waiter that
// is ready or whose token was cancelled; waiters registered during a pass are looked at from the next
// pass of their timing on. Detached tasks (FireAndForget) are kept here until they finish.
//
// At shutdown every detached task is destroyed and every remaining waiter is disowned, so task frames
// destroyed later (by components that own them) never touch a dead scheduler. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Coroutine.h"
#include "engine/tasks/Task.h"

namespace engine {

enum class FrameTiming { PreUpdate = 0, Update = 1, LateUpdate = 2 };

class TaskScheduler;

// One pending wait. Awaiters derive from it; the destructor withdraws a wait that is still pending.
class Waiter {
public:
    Waiter(FrameTiming timing, CancellationToken token) : m_timing(timing), m_token(std::move(token)) {}
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;
    virtual ~Waiter();

    FrameTiming Timing() const { return m_timing; }
    bool WasCanceled() const { return m_canceled; }

protected:
    // Whether the wait is over; called once per pass of its timing.
    virtual bool Ready() = 0;
    // Registers with the current scheduler and remembers the coroutine to resume. Throws
    // std::logic_error when no engine is running.
    void Suspend(coro::coroutine_handle<> h);
    const CancellationToken& Token() const { return m_token; }
    // Throws OperationCanceled when the wait ended by cancellation (or its token was cancelled
    // before it began).
    void ThrowIfCanceled() const {
        if (m_canceled || m_token.IsCancellationRequested()) throw OperationCanceled();
    }

private:
    friend class TaskScheduler;
    FrameTiming m_timing;
    CancellationToken m_token;
    coro::coroutine_handle<> m_handle;
    TaskScheduler* m_owner = nullptr;
    bool m_canceled = false;
};

class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // The scheduler of the running engine, or nullptr.
    static TaskScheduler* Current();

    // Resumes the ready waiters of one timing, then settles detached tasks that have finished.
    void RunTiming(FrameTiming timing);
    // Destroys every detached task and disowns every waiter (the engine calls this when it stops).
    void Shutdown();

    // Counts for tests and the automation dump.
    std::size_t PendingWaits() const;
    std::size_t DetachedTasks() const { return m_detached.size(); }

    // Used by Waiter and FireAndForget.
    void Register(Waiter* w);
    void Unregister(Waiter* w);
    void Detach(coro::coroutine_handle<> frame, detail::PromiseBase& promise, std::string name);

private:
    struct Detached {
        coro::coroutine_handle<> frame;
        detail::PromiseBase* promise = nullptr;
        std::string name;
    };
    void SettleDetached();
    static void Report(const std::string& name, std::exception_ptr e);

    std::vector<Waiter*> m_waiters[3];
    std::vector<Detached> m_detached;
    bool m_anyFinished = false;
    bool m_inPass = false;
    bool m_shutDown = false;
};

}  // namespace engine
