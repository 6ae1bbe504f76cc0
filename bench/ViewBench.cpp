// View control: building the coordinate grid, a width update of all its strips, and one frame of the
// input manager on the phone path with two fingers down (pinch and drag both computed). The input
// frame also counts heap allocations (this program's operator new); it must make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/MeshGrid.h"
#include "view/InputManager.h"
#include "view/MainCameraManager.h"

// GCC sees the counting operator new and the matching delete inlined into one function and takes the
// malloc/free pair for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
// One count for the whole program and all its threads, so a reading means something only as the
// difference between two loads. Relaxed order is enough, since no other data is published through
// it.
std::atomic<long long> g_allocations{0};
}  // namespace

// Replaces the global operator new. The standard library's default array form calls it too, so
// those allocations are counted as well.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read as a failed allocation here, so a request for
    // zero bytes asks for one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it back
// with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The engine is built on the platform, so the platform is declared first: members are constructed
// in that order and destroyed in reverse.
struct Headless {
    Headless() : eng(platform, engine::EngineOptions{QUORVIA_SOURCE_DIR "/assets"}) {
        engine::RegisterRenderComponents(eng.GetComponents());
    }
    engine::HeadlessPlatform platform;
    engine::Engine eng;
};

void BM_MeshGridStart(benchmark::State& state) {
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new engine and grid, built with the clock stopped, so that only
        // Start is timed.
        auto world = std::make_unique<Headless>();
        auto grid = std::make_unique<MeshGrid>();
        state.ResumeTiming();
        grid->Start([] { return 60.0f; }, &world->eng.GetScene(), &world->eng.GetAssets());
        benchmark::DoNotOptimize(grid->lineRenderers.data());
        state.PauseTiming();
        // The grid was given pointers to the world's scene and assets, so it goes before the world
        // does.
        grid.reset();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MeshGridStart)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_MeshGridStart", "MeshGrid.Start", "ms", 30);

void BM_GridWidthUpdate540(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Headless world;
    MeshGrid grid;
    grid.Start([] { return 60.0f; }, &world.eng.GetScene(), &world.eng.GetAssets());
    float width = 1.0f;
    for (auto _ : state) {
        grid.SetLineWidth(width);
        // Runs 1.0, 1.5 and so on to 5.5, then back to 1.0 (5.0 is not above 5.0, so it still
        // steps up). No two updates in a row get the same width.
        width = width > 5.0f ? 1.0f : width + 0.5f;
    }
    state.counters["strips"] = static_cast<double>(grid.lineRenderers.size());
}
BENCHMARK(BM_GridWidthUpdate540)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_GridWidthUpdate540", "grid width update 540 strips", "ms", 1);

void BM_InputManagerUpdateTwoTouches(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Headless world;
    engine::Scene& scene = world.eng.GetScene();
    engine::Node* root = scene.CreateNode("CameraRoot");
    scene.CreateNode("Main Camera", root)->AddComponent<engine::Camera>();
    MainCameraManager cameras;
    cameras.Start(&scene);
    InputManager im;
    im.cameraManager = &cameras;
    im.PointerOverBackgroundSource = [] { return true; };
    im.CompassStateSource = [] { return false; };
    im.Start(&scene);
    engine::Input input;
    input.BeginFrame();
    input.SetTouch(0, engine::TouchPhase::Began, {400, 900});
    input.SetTouch(1, engine::TouchPhase::Began, {700, 1000});
    // Begins a second input frame, so the touches go from Began to Moved. The fingers spread from
    // about 316 to 327 pixels apart while their midpoint shifts from (550, 950) to (551, 951.5).
    // The input is not advanced again, so every timed call sees these same touches.
    input.BeginFrame();
    input.SetTouch(0, engine::TouchPhase::Moved, {395, 902});
    input.SetTouch(1, engine::TouchPhase::Moved, {707, 1001});
    im.UpdateWith(input, engine::RuntimePlatform::Android, 1.0f / 60.0f);  // the pinch's first frame
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        im.UpdateWith(input, engine::RuntimePlatform::Android, 1.0f / 60.0f);
        // Adds only what was allocated between the two loads, which leaves out the setup and the
        // benchmark's own work.
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(im.RotationY);
    }
    // A mean per iteration, divided as doubles: 5 allocations in 1,000 iterations show as 0.005,
    // not as 0. The floor of 1 avoids dividing by zero when no iteration ran.
    state.counters["allocations"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_InputManagerUpdateTwoTouches)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_InputManagerUpdateTwoTouches", "InputManager.Update two touches", "us", 10);
QUORVIA_COUNTER_BUDGET("BM_InputManagerUpdateTwoTouches", "allocations", "InputManager.Update allocations",
                       "allocations", 0);

}  // namespace
