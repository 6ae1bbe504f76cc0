// Frame-scheduled tasks: eager start, timings within the frame, waits, signals, cancellation,
// fire-and-forget and shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/CompletionSignal.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tween.h"
#include "tests/unit/engine/runtime/RuntimeFixture.h"

namespace engine::test {
namespace {

using Trace = std::vector<std::string>;

// Runs coroutines against a real engine: a task starts inside the call that creates it, suspends
// at a wait, and is resumed by the passes that Frames drives, or directly by a signal. The
// coroutines report through references to locals of the test, so those locals are declared before
// the task and outlive it. Frame counts are compared exactly, because the frame in which a wait
// ends is the behaviour under test. Tasks are either held in a Task variable, which destroys them
// with its scope, or handed to FireAndForget, after which the engine keeps them.
class TracingComponent : public Component {
public:
    Trace* trace = nullptr;
    void Update() override { trace->push_back("component Update"); }
    void LateUpdate() override { trace->push_back("component LateUpdate"); }
};

Task<void> StagedStart(int& stage) {
    stage = 1;
    co_await NextFrame();
    stage = 2;
    co_await NextFrame();
    stage = 3;
}

TEST_F(RuntimeTest, StagedStartRunsItsFirstStageAtOnceAndOneStagePerFrame) {
    int stage = 0;
    Task<void> t = StagedStart(stage);
    EXPECT_EQ(stage, 1) << "eager start: the body runs up to its first wait before the call returns";
    EXPECT_FALSE(t.IsDone());
    Frames(1);
    EXPECT_EQ(stage, 2);
    Frames(1);
    EXPECT_EQ(stage, 3);
    EXPECT_TRUE(t.IsDone());
    // More frames after the end show that a finished task is not resumed again.
    Frames(3);
    EXPECT_EQ(stage, 3);
}

// The name is taken by value and so lives in the coroutine frame across the wait; the trace is a
// reference and must outlive the task.
Task<void> WaitAt(FrameTiming timing, Trace& trace, std::string name) {
    co_await NextFrame(timing);
    trace.push_back(name);
}

TEST_F(RuntimeTest, OneFrameRunsItsPartsInTheFrameOrder) {
    Trace trace;
    auto* comp = engine->GetScene().CreateNode("Traced")->AddComponent<TracingComponent>();
    comp->trace = &trace;
    engine->AddFrameHook(FrameStage::PostPoll, "poll", [&] { trace.push_back("PostPoll"); });
    engine->AddFrameHook(FrameStage::EventSystem, "events", [&] { trace.push_back("EventSystem"); });
    engine->AddFrameHook(FrameStage::BeforeRender, "before", [&] { trace.push_back("BeforeRender"); });
    engine->AddFrameHook(FrameStage::Render, "render", [&] { trace.push_back("Render"); });
    engine->AddFrameHook(FrameStage::AfterRender, "after", [&] { trace.push_back("AfterRender"); });

    Frames(1);  // the component starts; clear what that frame recorded
    trace.clear();
    // Registered in the reverse of their order, so only the scheduler's timings can sort them.
    Task<void> late = WaitAt(FrameTiming::LateUpdate, trace, "late continuation");
    Task<void> update = WaitAt(FrameTiming::Update, trace, "update continuation");
    Task<void> pre = WaitAt(FrameTiming::PreUpdate, trace, "pre-update continuation");
    // A duration of 0 still takes its one step in the next frame, not inside this call, so the
    // trace gets a single entry in its place.
    TweenHandle tween = Tween::Float(0, 1, 0.0f, [&](float) { trace.push_back("tween step"); });
    Frames(1);

    // Continuations of a timing run after the components' callback of the same name: component
    // Update comes before the Update waits, and component LateUpdate before the LateUpdate waits.
    // Tweens step between the two groups.
    const Trace expected = {"PostPoll",          "pre-update continuation", "EventSystem",
                            "component Update",  "update continuation",     "tween step",
                            "component LateUpdate", "late continuation",    "BeforeRender",
                            "Render",            "AfterRender"};
    EXPECT_EQ(trace, expected);
}

// The first entry is written before the wait, so seen[1] holds the frame in which the wait ended.
Task<void> CountFrames(std::vector<std::int64_t>& seen, int n, FrameTiming timing) {
    seen.push_back(Time::FrameCount());
    co_await Frames(n, timing);
    seen.push_back(Time::FrameCount());
}

TEST_F(RuntimeTest, FrameWaitsResumeInTheFrameTheyName) {
    struct Case {
        int n;
        FrameTiming timing;
        std::int64_t resumedAt;  // started before frame 1 (frame count 0)
    };
    // A wait of 0 frames goes straight on and still sees frame count 0. A wait of n frames resumes
    // in frame n whatever its timing, as 3 with PreUpdate resumes in frame 3.
    const Case cases[] = {{0, FrameTiming::Update, 0},
                          {1, FrameTiming::Update, 1},
                          {3, FrameTiming::PreUpdate, 3},
                          {2, FrameTiming::LateUpdate, 2}};
    for (const auto& c : cases) {
        // The fixture has already been set up once, so each case tears it down first and then gets
        // a new engine whose frame count starts at 0. The previous case's task is gone by then, as
        // it was local to the loop body.
        TearDown();
        SetUp();
        std::vector<std::int64_t> seen;
        Task<void> t = CountFrames(seen, c.n, c.timing);
        Frames(5);
        ASSERT_EQ(seen.size(), 2u) << "n=" << c.n;
        EXPECT_EQ(seen[1], c.resumedAt) << "n=" << c.n;
    }
}

Task<void> NextFrameFromInsideAPass(std::vector<std::int64_t>& seen) {
    co_await NextFrame(FrameTiming::Update);
    seen.push_back(Time::FrameCount());
    co_await NextFrame(FrameTiming::Update);  // registered during frame 1's Update pass
    seen.push_back(Time::FrameCount());
}

TEST_F(RuntimeTest, NextFrameWaitedDuringAPassNeverResumesInTheSameFrame) {
    std::vector<std::int64_t> seen;
    Task<void> t = NextFrameFromInsideAPass(seen);
    Frames(3);
    // The first wait ends in frame 1. The second is registered while that Update pass is still
    // running and is left for frame 2, so a loop of such waits cannot spin inside one pass.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));
}

Task<void> UntilThen(const bool& flag, int& after) {
    // The predicate reads the caller's flag through a reference, so a change made between frames
    // is seen at the next check.
    co_await WaitUntil([&] { return flag; });
    after = static_cast<int>(Time::FrameCount());
}

TEST_F(RuntimeTest, WaitUntilChecksOncePerFrameAndDoesNotSuspendWhenAlreadyTrue) {
    bool flag = false;
    int after = -1;
    Task<void> t = UntilThen(flag, after);
    Frames(2);
    EXPECT_EQ(after, -1);
    flag = true;
    Frames(1);
    // The flag was set after frame 2, and the next check is in frame 3.
    EXPECT_EQ(after, 3);

    int immediately = -1;
    Task<void> t2 = UntilThen(flag, immediately);
    EXPECT_EQ(immediately, 3) << "a true predicate lets the task go on without waiting";
}

Task<void> DelayThen(double ms, bool scaled, int& frame) {
    co_await Delay(ms, scaled);
    frame = static_cast<int>(Time::FrameCount());
}

TEST_F(RuntimeTest, DelayCountsScaledOrRealTime) {
    platform->SetDeltaTime(0.1);
    Time::SetTimeScale(0);
    int scaledFrame = -1, realFrame = -1;
    Task<void> scaled = DelayThen(250, true, scaledFrame);
    Task<void> real = DelayThen(250, false, realFrame);
    Frames(5);
    EXPECT_EQ(realFrame, 3) << "0.1 s frames: 0.3 s have passed at frame 3";
    EXPECT_EQ(scaledFrame, -1) << "a time scale of 0 stops scaled delays";
    Time::SetTimeScale(1);
    Frames(3);
    // Scaled time stood still for the first 5 frames. Frames 6, 7 and 8 add 0.1 s each, and 0.3 s
    // is the first sum to reach 0.25 s.
    EXPECT_EQ(scaledFrame, 8);
}

Task<int> Answer() {
    co_await NextFrame();
    co_return 42;
}
Task<int> Failing() {
    co_await NextFrame();
    throw std::runtime_error("broken catalogue");
}
// The two awaits run one after the other: Answer ends in frame 1, Failing starts in that same pass
// and throws in frame 2. Three frames therefore leave one to spare.
Task<void> AwaitBoth(int& value, std::string& error) {
    value = co_await Answer();
    try {
        co_await Failing();
    } catch (const std::exception& e) {
        error = e.what();
    }
}

TEST_F(RuntimeTest, AwaitingATaskGivesItsResultOrRethrowsItsException) {
    int value = 0;
    std::string error;
    Task<void> t = AwaitBoth(value, error);
    Frames(3);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(error, "broken catalogue");
    EXPECT_TRUE(t.IsDone());
    // The exception was caught inside AwaitBoth, so it marks the inner task as faulted and not the
    // outer one.
    EXPECT_FALSE(t.IsFaulted());
}

Task<void> ThrowsAfterAFrame() {
    co_await NextFrame();
    throw std::runtime_error("table key names no manager");
}
// The loop has no exit, so this task ends when its coroutine frame is destroyed.
Task<void> Ticks(int& ticks) {
    for (;;) {
        co_await NextFrame();
        ++ticks;
    }
}

TEST_F(RuntimeTest, AFireAndForgetExceptionIsLoggedAndTheFrameLoopGoesOn) {
    int ticks = 0;
    FireAndForget(Ticks(ticks), "ticker");
    FireAndForget(ThrowsAfterAFrame(), "loader");
    Frames(3);
    // Nobody awaits a detached task, so its exception goes to the log under the name given to
    // FireAndForget.
    EXPECT_TRUE(Log::Contains("task loader: table key names no manager"));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(engine->GetTasks().DetachedTasks(), 1u) << "the failed task is settled, the ticker stays";
}

Task<void> WaitSignal(const CompletionSignal& s, int& resumed) {
    co_await s;
    ++resumed;
}

TEST_F(RuntimeTest, ACompletionSignalResumesItsWaitersOnceAndLetsLaterAwaitsThrough) {
    CompletionSignal signal;
    int first = 0, second = 0;
    Task<void> a = WaitSignal(signal, first);
    Task<void> b = WaitSignal(signal, second);
    EXPECT_FALSE(signal.IsSet());
    // Set resumes the waiters before it returns: both counters are 1 below although no frame has
    // run. The return value tells whether this call was the one that set the signal.
    EXPECT_TRUE(signal.Set());
    EXPECT_FALSE(signal.Set()) << "giving it again changes nothing";
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    int late = 0;
    Task<void> c = WaitSignal(signal, late);
    EXPECT_EQ(late, 1) << "a set signal does not suspend";
    EXPECT_TRUE(a.IsDone() && b.IsDone() && c.IsDone());
}

TEST_F(RuntimeTest, DestroyingATaskThatWaitsForASignalWithdrawsItsWait) {
    CompletionSignal signal;
    int resumed = 0;
    {
        // The task is destroyed at the closing brace while still suspended. Its wait must leave
        // the signal's list then, or Set would resume a coroutine frame that no longer exists.
        Task<void> dropped = WaitSignal(signal, resumed);
    }
    int kept = 0;
    Task<void> t = WaitSignal(signal, kept);
    signal.Set();
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(kept, 1);
}

Task<void> WaitForever(CancellationToken token, std::string& outcome) {
    try {
        co_await WaitUntil([] { return false; }, FrameTiming::Update, token);
        outcome = "finished";
    } catch (const OperationCanceled&) {
        outcome = "canceled at frame " + std::to_string(Time::FrameCount());
    }
}

TEST_F(RuntimeTest, CancellingATokenEndsItsWaitAtTheNextPass) {
    CancellationTokenSource cts;
    std::string outcome;
    Task<void> t = WaitForever(cts.Token(), outcome);
    Frames(2);
    EXPECT_EQ(outcome, "");
    // Cancel does not resume the task itself. The exception is thrown in the Update pass of frame
    // 3, and the second Cancel has no further effect.
    cts.Cancel();
    cts.Cancel();
    Frames(1);
    EXPECT_EQ(outcome, "canceled at frame 3");

    std::string atOnce;
    Task<void> t2 = WaitForever(cts.Token(), atOnce);
    EXPECT_EQ(atOnce, "canceled at frame 3") << "a cancelled token throws without waiting";
    // The first wait was removed when it ended, and the second was not left in the scheduler
    // because the token was already cancelled.
    EXPECT_EQ(engine->GetTasks().PendingWaits(), 0u);
}

// The loop is left through the OperationCanceled that the wait throws. It is not caught here, so
// it ends the task.
Task<void> CanceledLoop(CancellationToken token) {
    for (;;) co_await NextFrame(FrameTiming::Update, token);
}

TEST_F(RuntimeTest, ACancelledFireAndForgetTaskIsNotAnError) {
    CancellationTokenSource cts;
    FireAndForget(CanceledLoop(cts.Token()), "label loop");
    Frames(1);
    cts.Cancel();
    Frames(1);
    EXPECT_EQ(engine->GetTasks().DetachedTasks(), 0u);
    for (const auto& line : Log::Tail()) EXPECT_NE(line.level, LogLevel::Error) << line.Format();
    // Cancellation still leaves a log line naming the task, but below it counts as no error: the
    // loop above found no line of level Error.
    EXPECT_TRUE(Log::Contains("task label loop was canceled"));
}

// Destroying a suspended coroutine runs the destructors of its live locals, so the count tells how
// many coroutine frames were destroyed.
struct DestructionCounter {
    int* count;
    ~DestructionCounter() { ++*count; }
};

Task<void> Suspended(int& destroyed, const CompletionSignal& never) {
    DestructionCounter guard{&destroyed};
    co_await never;
}
// The inner Task is a temporary kept in this coroutine's frame during the await, so destroying the
// outer task destroys the inner one too and adds 2 to the count.
Task<void> OuterAwaitsInner(int& destroyed, const CompletionSignal& never) {
    DestructionCounter guard{&destroyed};
    co_await Suspended(destroyed, never);
}

class TaskOwner : public Component {
public:
    Task<void> task;
};

TEST_F(RuntimeTest, StoppingTheEngineDestroysEverySuspendedTask) {
    int destroyed = 0;
    CompletionSignal never;
    FireAndForget(OuterAwaitsInner(destroyed, never), "nested");
    int counted = 0;
    FireAndForget(Ticks(counted), "ticker");
    int owned = 0;
    auto* owner = engine->GetScene().CreateNode("Owner")->AddComponent<TaskOwner>();
    owner->task = OuterAwaitsInner(owned, never);
    Frames(2);
    EXPECT_EQ(destroyed, 0);
    // The engine is stopped inside the test, while the counters and the signal are still alive,
    // because the destroyed coroutines refer to them.
    engine.reset();
    EXPECT_EQ(destroyed, 2) << "the detached task and the task it awaited";
    EXPECT_EQ(owned, 2) << "a task owned by a component goes with the scene";
}

TEST_F(RuntimeTest, WaitsWithoutARunningEngineFailTheTask) {
    engine.reset();
    std::vector<std::int64_t> seen;
    Task<void> t = CountFrames(seen, 1, FrameTiming::Update);
    // The wait throws instead of suspending when there is no scheduler to resume it, so the task
    // has already failed when the call returns.
    EXPECT_TRUE(t.IsFaulted());
    FireAndForget(CountFrames(seen, 1, FrameTiming::Update), "orphan");
    EXPECT_TRUE(Log::Contains("orphan"));
}

}  // namespace
}  // namespace engine::test
