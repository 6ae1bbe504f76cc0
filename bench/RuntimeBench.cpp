// The frame loop's own cost, headless: an empty frame, and a frame with many frame-scheduled loops
// waiting (the label and sign loops of the sky run one task each).
#include <benchmark/benchmark.h>

#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tween.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

engine::Task<void> Loop(const bool& running, long& steps) {
    while (running) {
        co_await engine::NextFrame(engine::FrameTiming::LateUpdate);
        ++steps;
    }
}

void BM_EmptyFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::HeadlessPlatform platform;
    engine::Engine engine(platform);
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithWaitingLoops(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::HeadlessPlatform platform;
    engine::Engine engine(platform);
    bool running = true;
    long steps = 0;
    for (long i = 0; i < state.range(0); ++i) engine::FireAndForget(Loop(running, steps), "loop");
    for (int i = 0; i < 100; ++i) engine::Tween::Float(0, 1, 1e9f, [](float) {});
    for (auto _ : state) engine.RunFrame();
    benchmark::DoNotOptimize(steps);
    running = false;
}
BENCHMARK(BM_FrameWithWaitingLoops)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
