// A completion signal without a value: given once, awaited by any number of tasks.
//
//   CompletionSignal loaded;
//   ... co_await loaded;        // suspends until Set(); does not suspend when already set
//   loaded.Set();               // resumes the waiting tasks at once, in the order they began waiting
//
// Setting it again changes nothing. Copies share one state (like a handle), so a loader can keep a copy
// of the signal it was given. Destroying a task that waits withdraws its wait. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/tasks/Coroutine.h"

namespace engine {

class CompletionSignal {
    struct State {
        bool set = false;
        std::vector<coro::coroutine_handle<>*> waiting;  // slots of the suspended awaiters
    };

public:
    CompletionSignal() : m_state(std::make_shared<State>()) {}

    bool IsSet() const { return m_state->set; }

    // Returns true when this call gave the signal, false when it had been given before.
    bool Set() {
        if (m_state->set) return false;
        m_state->set = true;
        auto state = m_state;  // keeps the state alive while resumed tasks run
        // One at a time: a resumed task may destroy another waiting task, which then withdraws itself.
        while (!state->waiting.empty()) {
            auto* slot = state->waiting.front();
            state->waiting.erase(state->waiting.begin());
            auto h = *slot;
            *slot = {};
            h.resume();
        }
        return true;
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> s) : m_state(std::move(s)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() {
            if (!m_handle) return;
            auto& w = m_state->waiting;
            for (auto it = w.begin(); it != w.end(); ++it) {
                if (*it == &m_handle) {
                    w.erase(it);
                    break;
                }
            }
        }
        bool await_ready() const noexcept { return m_state->set; }
        void await_suspend(coro::coroutine_handle<> h) {
            m_handle = h;
            m_state->waiting.push_back(&m_handle);
        }
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<State> m_state;
        coro::coroutine_handle<> m_handle;
    };

    Awaiter operator co_await() const { return Awaiter(m_state); }

private:
    std::shared_ptr<State> m_state;
};

}  // namespace engine
