// The render pass's CPU cost for a star field: 60,000 sprite nodes under one parent that turns every
// frame, drawn with one shared glow material through a device that records and draws nothing (the
// GPU's share is not the render pass's). Counters: draw calls per frame, and heap allocations per
// frame once the pass's buffers have grown (counted by this program's operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The replacements are kept out of line: inlined into a new-expression's caller, g++ would see a
// free() of what operator new returned and warn (-Wmismatched-new-delete), although the pair matches.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

// The star field: a camera and `count` sprites under one parent, two materials as a star field's
// magnitude levels have.
struct StarField {
    explicit StarField(int count) : renderer(scene), device({1080, 1920}) {
        Log::SetEcho(false);
        scene.CreateNode("Camera")->AddComponent<Camera>();
        sky = scene.CreateNode("Stars");
        auto bright = Material::Create("Sprite/Glow");
        auto faint = Material::Create("Sprite/Glow");
        faint->SetFloat("_Alpha", 0.6f);
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        };
        for (int i = 0; i < count; ++i) {
            Node* n = scene.CreateNode("Star", sky);
            n->SetLocalPosition(Vec3{next(), next(), next()}.Normalized() * 777.0f);
            const float size = 2.0f + (next() + 1.0f) * 3.0f;
            n->SetLocalScale({size, size, size});
            auto* r = n->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(i % 7 == 0 ? bright : faint);
            r->SetTint({0.8f + 0.2f * next(), 0.9f, 1.0f, 1.0f});
            stars.push_back(n);
        }
        // Let the buffers grow, and let the renderer compile the built-in shaders it prepares one a
        // frame ahead of need: the budget is for the frames after that.
        const int warmFrames = 3 + static_cast<int>(BuiltinShaders().size());
        for (int warm = 0; warm < warmFrames; ++warm) renderer.Render(&device);
    }
    void Turn() {
        angle += 0.01f;
        sky->SetLocalRotation(Quat::AngleAxis(angle, {0.3f, 1.0f, 0.1f}));
    }

    Scene scene;
    Renderer renderer;
    RecordingDevice device;
    Node* sky = nullptr;
    std::vector<Node*> stars;
    float angle = 0;
};

// The sky root turns every frame and nothing else changes: the budgeted case.
void BM_RenderPass60000Sprites(benchmark::State& state) {
    StarField field(static_cast<int>(state.range(0)));
    long long allocations = 0;
    for (auto _ : state) {
        field.Turn();
        const long long before = g_allocations.load(std::memory_order_relaxed);
        field.renderer.Render(&field.device);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(field.device.Draws().data());
    }
    state.counters["drawCalls"] = static_cast<double>(field.renderer.LastStats().drawCalls);
    state.counters["instances"] = static_cast<double>(field.renderer.LastStats().instances);
    state.counters["allocsPerFrame"] =
        state.iterations() ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_RenderPass60000Sprites)->Arg(60000)->Unit(benchmark::kMillisecond);

// For comparison (no budget): frames in which the field's kept data goes stale. One star moves
// (the field's instances are made again), or one star is hidden or shown (the batches are regrouped).
void BM_RenderPassOneStarMoves(benchmark::State& state) {
    StarField field(static_cast<int>(state.range(0)));
    float y = 0;
    for (auto _ : state) {
        field.Turn();
        y += 0.1f;
        field.stars[17]->SetLocalPosition({0, 777.0f * std::sin(y), 777.0f * std::cos(y)});
        field.renderer.Render(&field.device);
        benchmark::DoNotOptimize(field.device.Draws().data());
    }
}
BENCHMARK(BM_RenderPassOneStarMoves)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_RenderPassOneStarToggles(benchmark::State& state) {
    StarField field(static_cast<int>(state.range(0)));
    bool shown = true;
    for (auto _ : state) {
        field.Turn();
        shown = !shown;
        field.stars[17]->SetActive(shown);
        field.renderer.Render(&field.device);
        benchmark::DoNotOptimize(field.device.Draws().data());
    }
}
BENCHMARK(BM_RenderPassOneStarToggles)->Arg(60000)->Unit(benchmark::kMillisecond);

QUORVIA_TIME_BUDGET("BM_RenderPass60000Sprites/60000", "render pass 60000 sprites", "ms", 2);
QUORVIA_COUNTER_BUDGET("BM_RenderPass60000Sprites/60000", "drawCalls", "render pass 60000 sprites draw calls",
                       "calls", 8);
QUORVIA_COUNTER_BUDGET("BM_RenderPass60000Sprites/60000", "allocsPerFrame",
                       "render pass 60000 sprites allocations per frame", "allocations", 0);

}  // namespace
