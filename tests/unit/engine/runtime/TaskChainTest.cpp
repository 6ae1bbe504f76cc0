// Long chains of awaited tasks: each level awaits the next, the deepest waits, and the whole chain
// unwinds in one go when it resumes. Run with both ways a finished task hands control back: symmetric
// transfer (the native build's Task) and resuming the continuation from the final awaiter (the
// WebAssembly build without tail calls), whose stack grows with the chain as it unwinds.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Task.h"
#include "tests/unit/engine/runtime/RuntimeFixture.h"

namespace engine::test {
namespace {

constexpr int kDepth = 5000;

Task<int> Level(int depth, bool failAtBottom) {
    if (depth == 0) {
        co_await NextFrame();
        if (failAtBottom) throw std::runtime_error("bottom failed");
        co_return 0;
    }
    const int below = co_await Level(depth - 1, failAtBottom);
    co_return below + 1;
}

TEST_F(RuntimeTest, AChainOfAwaitedTasksUnwindsWithEveryLevelsResultOrTheBottomsException) {
    Task<int> done = Level(kDepth, false);
    Task<int> failed = Level(kDepth, true);
    EXPECT_FALSE(done.IsDone());
    Frames(1);
    ASSERT_TRUE(done.IsDone());
    EXPECT_EQ(done.Result(), kDepth);
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::runtime_error);
}

// A task whose final awaiter resumes its continuation itself, as Task does where there is no tail call.
class ResumingTask {
public:
    struct promise_type : detail::PromiseBase {
        int value = 0;
        ResumingTask get_return_object() noexcept {
            return ResumingTask(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        detail::ResumingFinalAwaiter final_suspend() noexcept { return {}; }
        void return_value(int v) noexcept { value = v; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    explicit ResumingTask(Handle h) : m_handle(h) {}
    ResumingTask(ResumingTask&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    ResumingTask(const ResumingTask&) = delete;
    ResumingTask& operator=(const ResumingTask&) = delete;
    ResumingTask& operator=(ResumingTask&&) = delete;
    ~ResumingTask() {
        if (m_handle) m_handle.destroy();
    }

    bool Done() const { return m_handle.done(); }
    int Value() const { return m_handle.promise().value; }

    bool await_ready() const noexcept { return m_handle.done(); }
    void await_suspend(coro::coroutine_handle<> awaiting) noexcept { m_handle.promise().continuation = awaiting; }
    int await_resume() {
        if (m_handle.promise().exception) std::rethrow_exception(m_handle.promise().exception);
        return m_handle.promise().value;
    }

private:
    Handle m_handle;
};

// The bottom of a chain parks here until the test resumes it.
struct Gate {
    coro::coroutine_handle<> parked;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) noexcept { parked = h; }
    void await_resume() const noexcept {}
};

ResumingTask ResumingLevel(int depth, Gate& gate, bool failAtBottom) {
    if (depth == 0) {
        co_await gate;
        if (failAtBottom) throw std::runtime_error("bottom failed");
        co_return 0;
    }
    // The awaited task is destroyed right after it resumed this one, inside its final awaiter.
    const int below = co_await ResumingLevel(depth - 1, gate, failAtBottom);
    co_return below + 1;
}

TEST(ResumingFinalAwaiterTest, AChainUnwindsThroughEveryLevelAndCarriesTheBottomsException) {
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing bottom" : "returning bottom");
        Gate gate;
        ResumingTask top = ResumingLevel(kDepth, gate, fail);
        ASSERT_FALSE(top.Done());
        ASSERT_TRUE(gate.parked);
        gate.parked.resume();
        ASSERT_TRUE(top.Done());
        if (fail) {
            EXPECT_THROW(top.await_resume(), std::runtime_error);
        } else {
            EXPECT_EQ(top.Value(), kDepth);
        }
    }
}

}  // namespace
}  // namespace engine::test
