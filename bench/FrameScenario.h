// The running app's frames measured one by one, for the whole-frame benchmarks (GlFrameBench.cpp).
//
// The app's managers are process-wide singletons, so every measured run starts the app in a child
// process of its own (RunInChild) and hands back plain figures through a pipe. A run drives the
// app with the automation driver, headless or on the offscreen GL device at 1080 x 1920, and times
// every frame from one AfterRender to the next: wall time (after glFinish when there is a GL device,
// so the driver and the rasteriser are inside), the process's CPU time (every thread: the app's and
// the GL driver's) and the main thread's CPU time. With QUORVIA_BENCH_SLOW_MS=N in the environment,
// every frame longer than N ms is named on stderr (its number from the first sky on).
#pragma once

#include <functional>
#include <string>

namespace bench {

// What one run measured. Times in milliseconds, memory in megabytes.
struct FrameFigures {
    bool ok = false;
    char error[160] = {};
    double firstSkyMs = 0;   // from the engine's construction to the first running frame
    int frames = 0;          // frames measured (from the first sky on, or the turning frames)
    double maxWallMs = 0;    // the longest frame
    double meanWallMs = 0;
    double maxCpuMs = 0;     // the process's CPU time of its costliest frame
    double meanCpuMs = 0;
    double meanMainMs = 0;   // the main thread's CPU time per frame
    double maxMainMs = 0;
    double drawCalls = 0;    // of the last frame
    double peakRssMb = 0;
};

enum class FramePath { Desktop, Phone };

struct ScenarioOptions {
    bool gl = false;  // draw on the offscreen GL device (else headless, nothing drawn)
    FramePath path = FramePath::Desktop;
    // true: start-up, the opening zoom, a zoom from 50 to 1 degree and back, a jump of the view;
    // false: past the opening zoom, then 120 frames with the view turning (measured alone).
    bool journey = true;
};

// Runs the app once as `options` say, in a child process, and returns its figures.
FrameFigures RunScenario(const ScenarioOptions& options);

// The machine's core count (llvmpipe's figures scale with it).
int CoreCount();

}  // namespace bench
