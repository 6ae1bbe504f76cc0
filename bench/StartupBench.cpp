// The app's start: from an empty engine to the first running frame (the loading panel hidden),
// headless, with the shipped catalogue; and one step of the sky clock.
//
// The managers and panels are process-wide singletons that live as long as the process, so the
// start can be measured once per program run: the start-up benchmark runs one iteration.
#include <benchmark/benchmark.h>

#include <chrono>

#include "apps/quorvia/StartScene.h"
#include "astro/UtilsAstro.h"
#include "bench/BenchSupport.h"
#include "startup/AppEntry.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/DateTime.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

void BM_StartToRunning(benchmark::State& state) {
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        engine::HeadlessPlatform platform;
        engine::Engine engine(platform);
        LoadStartScene(engine);
        int frames = 0;
        while (frames < 600 && !(AppEntry::Instance && AppEntry::Instance->StartupState() == "running")) {
            engine.RunFrame();
            ++frames;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        state.counters["frames"] = frames;
        if (frames >= 600) state.SkipWithError("the app did not reach the running state in 600 frames");
    }
}
BENCHMARK(BM_StartToRunning)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_StartToRunning/iterations:1/manual_time", "start to the first running frame, headless",
                    "ms", 300);

// One frame's turn of the star sphere: the sky time's days since start-up, one angle-axis rotation,
// one product.
void BM_SkyClockStep(benchmark::State& state) {
    UtilsAstro::m_Latitude = 39.9f;
    UtilsAstro::m_Longitude = 116.38f;
    const engine::DateTime start(2024, 6, 15, 12, 0, 0);
    UtilsAstro::InitAxis(start);
    std::int64_t ms = 0;
    for (auto _ : state) {
        UtilsAstro::_Time = start.AddMilliseconds(static_cast<double>(ms += 17));
        UtilsAstro::UpdateRotation();
        benchmark::DoNotOptimize(UtilsAstro::EarchQuaternion);
    }
}
BENCHMARK(BM_SkyClockStep);

}  // namespace
