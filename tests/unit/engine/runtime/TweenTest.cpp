// Value tweens: steps, easing, cancellation and awaiting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tasks/Awaitables.h"
#include "engine/tween/Tween.h"
#include "tests/unit/engine/runtime/RuntimeFixture.h"

namespace engine::test {
namespace {

// Checks the easing curves as plain functions, then tweens that the engine steps once per frame. A
// tween computes an eased value from the time passed and hands it to a setter, until it reaches
// its end, is cancelled, or the setter throws. Its handle reports how it stands and can be awaited
// by a task.
TEST(EaseTest, CurvesStartAtZeroEndAtOneAndClampTheirParameter) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InOutSine}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
        EXPECT_NEAR(Evaluate(e, -2), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 3), 1, 1e-6);
    }
    // At 0.5 InQuad gives 0.5 * 0.5 = 0.25, and OutQuad is its mirror image, 1 - 0.25 = 0.75.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6);
}

TEST_F(RuntimeTest, ATweenStepsOncePerFrameWithTheDefaultEasingAndEndsExactly) {
    platform->SetDeltaTime(0.125);
    std::vector<float> values;
    TweenHandle t = Tween::Float(10, 20, 0.5f, [&](float v) { values.push_back(v); });
    EXPECT_TRUE(values.empty()) << "the first step is in the next frame";
    Frames(6);
    // 0.5 s in frames of 0.125 s makes 4 steps; the other two frames add none.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], 10 + 10 * Evaluate(Ease::OutQuad, 0.25f), 1e-4);
    // The second step is halfway, where OutQuad gives 0.75: 10 + 10 * 0.75 = 17.5.
    EXPECT_NEAR(values[1], 17.5f, 1e-4);
    EXPECT_FLOAT_EQ(values[3], 20.0f);
    EXPECT_TRUE(t.IsDone());
    EXPECT_FALSE(t.WasCanceled());
}

Task<void> AwaitTween(TweenHandle t, bool& resumed) {
    co_await t;
    resumed = true;
}

TEST_F(RuntimeTest, ACancelledTweenStopsSettingAndItsAwaiterFinishesWithoutAnException) {
    CancellationTokenSource cts;
    int steps = 0;
    TweenHandle t = Tween::Float(0, 1, 1.0f, [&](float) { ++steps; }, cts.Token());
    bool resumed = false;
    Task<void> waiter = AwaitTween(t, resumed);
    Frames(2);
    EXPECT_EQ(steps, 2);
    cts.Cancel();
    Frames(1);
    EXPECT_EQ(steps, 2) << "no step after the cancel";
    EXPECT_TRUE(t.IsDone());
    EXPECT_TRUE(t.WasCanceled());
    // The awaiter is let go on cancellation without an exception, so code that must tell the two
    // endings apart has to ask WasCanceled.
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(waiter.IsDone());
    EXPECT_FALSE(waiter.IsFaulted());

    bool late = false;
    Task<void> lateWaiter = AwaitTween(t, late);
    EXPECT_TRUE(late) << "awaiting a tween that was cancelled already goes straight on";
}

TEST_F(RuntimeTest, ATweenWhoseSetterThrowsStopsAndIsLogged) {
    int steps = 0;
    TweenHandle t = Tween::Float(0, 1, 1.0f, [&](float) {
        ++steps;
        throw std::runtime_error("widget gone");
    });
    Frames(3);
    // The exception ends the tween at its first step, so the next two frames do not call the
    // setter again.
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(t.IsDone());
    EXPECT_TRUE(Log::Contains("widget gone"));
}

}  // namespace
}  // namespace engine::test
