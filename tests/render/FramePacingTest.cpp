// The desktop window's frame pacing where the swap cannot wait (offscreen here, as where the driver
// refuses a swap interval): frames are slept to their period. Before, nothing waited and the idle
// app drew flat out on four cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/log/Log.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

std::unique_ptr<platform::SdlPlatform> Offscreen(int fps) {
    engine::Log::SetEcho(false);
    platform::SdlPlatformOptions o;
    o.graphics.offscreen = true;
    o.graphics.width = 64;
    o.graphics.height = 64;
    o.fps = fps;
    return platform::SdlPlatform::Create(o);
}

TEST(FramePacing, ThePeriodFollowsTheAppsPacingUnlessTheCommandLineSetsOne) {
    auto app = Offscreen(-1);
    ASSERT_TRUE(app) << "no offscreen GL ES 3 context";
    const double refresh = app->GraphicsContext().RefreshRate();
    const struct {
        int vsync, target;
        double period;
    } cases[] = {
        {2, 60, std::max(2 / refresh, 1 / 60.0)},  // the app from the first sky on: every second refresh
        {1, 60, std::max(1 / refresh, 1 / 60.0)},  // the loading frames: the display's rate, at most 60
        {0, 24, 1.0 / 24},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        app->SetFramePacing(c.vsync, c.target);
        EXPECT_NEAR(app->FramePeriodSeconds(), c.period, 1e-9) << c.vsync << " " << c.target;
    }
    app.reset();
    for (const auto& [fps, period] : {std::pair{0, 0.0}, std::pair{25, 0.04}}) {
        auto fixed = Offscreen(fps);
        ASSERT_TRUE(fixed);
        fixed->SetFramePacing(2, 60);
        EXPECT_NEAR(fixed->FramePeriodSeconds(), period, 1e-9) << "--fps " << fps;
    }
}

TEST(FramePacing, FramesWaitForTheirPeriodWhenTheSwapCannot) {
    auto app = Offscreen(50);
    ASSERT_TRUE(app) << "no offscreen GL ES 3 context";
    // The clock starts before the first frame: each frame's deadline is at least one period after the
    // one before, and the first is not before `begin`, so seven frames span six periods whatever the
    // load. (Started after the first frame, the test failed when that frame overslept its deadline.)
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 7; ++i) app->PaceFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GE(seconds, 6 * 0.02) << "seven frames at 50 a second span at least six periods, 0.12 s";
}

}  // namespace
