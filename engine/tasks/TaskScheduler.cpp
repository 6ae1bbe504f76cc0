/*
 * Keeps raw pointers to suspended waits in one list per timing, and owns the frames of detached
 * tasks. RunTiming walks one list and resumes what is ready; a detached body that ends raises
 * m_anyFinished, and its frame is settled after the walk. Resumed code may register or withdraw
 * waits in mid-pass, so during a pass entries are set to null and swept at its end.
 */
#include "engine/tasks/TaskScheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/Engine.h"
#include "engine/log/Log.h"

namespace engine {

Waiter::~Waiter() {
    if (m_owner) m_owner->Unregister(this);
}

void Waiter::Suspend(coro::coroutine_handle<> h) {
    TaskScheduler* scheduler = TaskScheduler::Current();
    if (!scheduler) throw std::logic_error("a frame wait needs a running engine (none is running)");
    m_handle = h;
    scheduler->Register(this);
}

TaskScheduler::TaskScheduler() = default;

// Harmless after an earlier Shutdown: both loops then find nothing left.
TaskScheduler::~TaskScheduler() { Shutdown(); }

TaskScheduler* TaskScheduler::Current() {
    Engine* e = Engine::Current();
    return e ? &e->GetTasks() : nullptr;
}

void TaskScheduler::Register(Waiter* w) {
    if (m_shutDown) throw std::logic_error("a frame wait began after the engine stopped");
    w->m_owner = this;
    m_waiters[static_cast<int>(w->m_timing)].push_back(w);
}

void TaskScheduler::Unregister(Waiter* w) {
    auto& list = m_waiters[static_cast<int>(w->m_timing)];
    auto it = std::find(list.begin(), list.end(), w);
    if (it != list.end()) {
        // Never erase during a pass: the pass walks by index.
        if (m_inPass) {
            *it = nullptr;
        } else {
            list.erase(it);
        }
    }
    w->m_owner = nullptr;
}

std::size_t TaskScheduler::PendingWaits() const {
    std::size_t n = 0;
    for (const auto& list : m_waiters) {
        // Nulls count as withdrawn: m_inPass covers all three lists, so a pass of one timing can
        // leave nulls in another's list until that timing runs.
        n += static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](Waiter* w) { return w != nullptr; }));
    }
    return n;
}

void TaskScheduler::RunTiming(FrameTiming timing) {
    auto& list = m_waiters[static_cast<int>(timing)];
    const std::size_t count = list.size();  // waits added during the pass wait for the next one
    m_inPass = true;
    for (std::size_t i = 0; i < count; ++i) {
        Waiter* w = list[i];
        if (!w) continue;
        bool resume = false;
        if (w->m_token.IsCancellationRequested()) {
            w->m_canceled = true;
            resume = true;
        } else {
            try {
                // If the condition throws, resume stays false, so the wait remains registered and
                // is tried again at the next pass.
                resume = w->Ready();
            } catch (const std::exception& e) {
                Log::Error("tasks", std::string("a wait's condition threw: ") + e.what());
            }
        }
        if (!resume) continue;
        // Detached from the list before resuming, because the resumed task may destroy the waiter;
        // its destructor then finds no owner. Do not touch w after resume().
        list[i] = nullptr;
        w->m_owner = nullptr;
        w->m_handle.resume();
    }
    m_inPass = false;
    // Keeps registration order. If A and C of [A, B, C] resumed and A registered D, [null, B,
    // null, D] becomes [B, D].
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    if (m_anyFinished) SettleDetached();
}

void TaskScheduler::Detach(coro::coroutine_handle<> frame, detail::PromiseBase& promise, std::string name) {
    // Tasks start eagerly, so the body may have ended before finishedFlag was set; nothing would
    // raise the flag later.
    if (frame.done()) {
        Report(name, promise.exception);
        frame.destroy();
        return;
    }
    Detached d;
    d.frame = frame;
    d.promise = &promise;
    d.name = std::move(name);
    promise.finishedFlag = &m_anyFinished;
    m_detached.push_back(std::move(d));
}

void TaskScheduler::SettleDetached() {
    // Cleared first, so a task that finishes during the reports or destructors below raises it
    // again for the next pass.
    m_anyFinished = false;
    // Reports may start new tasks: take the finished ones out of the list first.
    auto firstDone = std::stable_partition(m_detached.begin(), m_detached.end(),
                                           [](const Detached& d) { return !d.frame.done(); });
    // With A and C done, [A, B, C] is partitioned to [B, A, C]; A and C move here and B stays.
    std::vector<Detached> done(std::make_move_iterator(firstDone), std::make_move_iterator(m_detached.end()));
    m_detached.erase(firstDone, m_detached.end());
    for (auto& d : done) {
        // The exception is stored in the promise, inside the frame, so it is reported before the
        // frame is destroyed.
        Report(d.name, d.promise->exception);
        d.frame.destroy();
    }
}

void TaskScheduler::Report(const std::string& name, std::exception_ptr e) {
    if (!e) return;
    try {
        // OperationCanceled derives from std::runtime_error, so its handler must stay ahead of the
        // std::exception one.
        std::rethrow_exception(e);
    } catch (const OperationCanceled&) {
        Log::Info("tasks", "task " + name + " was canceled");
    } catch (const std::exception& ex) {
        Log::Error("tasks", "task " + name + ": " + ex.what());
    } catch (...) {
        Log::Error("tasks", "task " + name + ": an exception that is not a std::exception");
    }
}

void TaskScheduler::Shutdown() {
    // Destroying a frame may destroy awaited tasks and withdraw their waits; newest first.
    while (!m_detached.empty()) {
        // Taken off the list before the frame is destroyed, since destructors run by destroy() may
        // change m_detached.
        Detached d = std::move(m_detached.back());
        m_detached.pop_back();
        d.promise->finishedFlag = nullptr;
        d.frame.destroy();
    }
    for (auto& list : m_waiters) {
        for (Waiter* w : list) {
            if (w) w->m_owner = nullptr;
        }
        list.clear();
    }
    m_shutDown = true;
}

void FireAndForgetHandle(coro::coroutine_handle<> frame, detail::PromiseBase& promise, std::string name) {
    TaskScheduler* scheduler = TaskScheduler::Current();
    if (!scheduler) {
        if (frame.done()) {
            if (promise.exception) Log::Error("tasks", "task " + name + " failed before any engine ran");
        } else {
            Log::Error("tasks", "task " + name + " was started without a running engine and is dropped");
        }
        frame.destroy();
        return;
    }
    scheduler->Detach(frame, promise, std::move(name));
}

}  // namespace engine
