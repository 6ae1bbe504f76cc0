// Whole frames of the running app at 1080 x 1920: on the machine's GL (offscreen, Mesa's llvmpipe
// here), timed from one frame's end to the next after glFinish so that the driver and the rasteriser
// are inside; and the same journeys headless, where a frame's CPU time is the app's own. Each run
// starts the app in a child process of its own (see FrameScenario.h).
//
// Journeys: start-up, the opening zoom, a zoom from 50 degrees to 1 and back (a pinch on the phone
// path, wheel notches on the desktop), and a jump of the view to another part of the sky, measured
// frame by frame from the first sky on. The turning frame: the view turning by a fifth of a degree a
// frame at 50 degrees, after the opening zoom.
//
// llvmpipe's figures scale with the cores: the program prints the core count, and the GL budgets
// hold for a machine of 8 cores or more.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchSupport.h"
#include "bench/FrameScenario.h"

namespace {

using bench::FrameFigures;
using bench::FramePath;
using bench::ScenarioOptions;

void Report(benchmark::State& state, const FrameFigures& f) {
    if (!f.ok) {
        state.SkipWithError(f.error);
        return;
    }
    state.counters["cores"] = bench::CoreCount();
    state.counters["frames"] = f.frames;
    state.counters["firstSkyMs"] = f.firstSkyMs;
    state.counters["maxFrameMs"] = f.maxWallMs;
    state.counters["meanFrameMs"] = f.meanWallMs;
    state.counters["maxCpuMs"] = f.maxCpuMs;
    state.counters["cpuMs"] = f.meanCpuMs;
    state.counters["mainMs"] = f.meanMainMs;
    state.counters["maxMainMs"] = f.maxMainMs;
    state.counters["drawCalls"] = f.drawCalls;
    state.counters["peakRssMb"] = f.peakRssMb;
}

void Run(benchmark::State& state, ScenarioOptions options) {
    for (auto _ : state) {
        const FrameFigures f = bench::RunScenario(options);
        state.SetIterationTime(f.meanWallMs / 1e3);
        Report(state, f);
    }
}

void BM_GlTurningFrame(benchmark::State& state) { Run(state, {true, FramePath::Desktop, false}); }
void BM_GlJourneyDesktop(benchmark::State& state) { Run(state, {true, FramePath::Desktop, true}); }
void BM_GlJourneyPhone(benchmark::State& state) { Run(state, {true, FramePath::Phone, true}); }
void BM_HeadlessJourneyDesktop(benchmark::State& state) { Run(state, {false, FramePath::Desktop, true}); }
void BM_HeadlessJourneyPhone(benchmark::State& state) { Run(state, {false, FramePath::Phone, true}); }

BENCHMARK(BM_GlTurningFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlJourneyDesktop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlJourneyPhone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessJourneyDesktop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessJourneyPhone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

const char* kTurning = "BM_GlTurningFrame/iterations:1/manual_time";
const char* kGlDesktop = "BM_GlJourneyDesktop/iterations:1/manual_time";
const char* kGlPhone = "BM_GlJourneyPhone/iterations:1/manual_time";
const char* kDesktop = "BM_HeadlessJourneyDesktop/iterations:1/manual_time";
const char* kPhone = "BM_HeadlessJourneyPhone/iterations:1/manual_time";

QUORVIA_COUNTER_BUDGET(kTurning, "cpuMs", "GL turning frame 1080x1920, CPU per frame with the driver (8+ cores)",
                       "ms", 40);
QUORVIA_COUNTER_BUDGET(kTurning, "mainMs", "GL turning frame 1080x1920, main thread CPU per frame", "ms", 4);
QUORVIA_COUNTER_BUDGET(kTurning, "drawCalls", "GL turning frame at 50 degrees, draw calls", "calls", 60);
QUORVIA_COUNTER_BUDGET(kGlDesktop, "maxFrameMs", "GL longest frame from the first sky on, desktop (8+ cores)",
                       "ms", 33);
QUORVIA_COUNTER_BUDGET(kGlPhone, "maxFrameMs", "GL longest frame from the first sky on, phone path (8+ cores)",
                       "ms", 33);
QUORVIA_COUNTER_BUDGET(kDesktop, "maxCpuMs", "headless costliest frame CPU from the first sky on, desktop", "ms", 8);
QUORVIA_COUNTER_BUDGET(kPhone, "maxCpuMs", "headless costliest frame CPU from the first sky on, phone path", "ms",
                       8);
QUORVIA_COUNTER_BUDGET(kDesktop, "firstSkyMs", "first sky headless", "ms", 200);
QUORVIA_COUNTER_BUDGET(kDesktop, "peakRssMb", "peak RSS headless", "MB", 128);

// The core count, before the table, for whoever reads the GL figures.
const bench::BudgetRegistration s_cores([] { std::printf("cores: %d\n", bench::CoreCount()); });

}  // namespace
