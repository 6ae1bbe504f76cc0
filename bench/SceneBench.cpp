// Scene graph figures for the star field: one node per star, 60,000 nodes under 10 level parents.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kStars = 60000;
constexpr int kLevels = 10;

// The star field's shape: a sky root, 10 level parents, the stars spread over them on a sphere.
engine::Node* BuildStarField(engine::Scene& scene) {
    engine::Node* sky = scene.CreateNode("Stars");
    engine::Node* levels[kLevels];
    for (int i = 0; i < kLevels; ++i) levels[i] = scene.CreateNode("Level" + std::to_string(i), sky);
    for (int i = 0; i < kStars; ++i) {
        engine::Node* star = scene.CreateNode("Star" + std::to_string(i), levels[i % kLevels]);
        const float a = static_cast<float>(i) * 0.001f;
        star->SetLocalPosition({777.0f * std::cos(a), 777.0f * std::sin(a * 0.37f), 777.0f * std::sin(a)});
    }
    return sky;
}

void BM_CreateNodes(benchmark::State& state) {
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        auto scene = std::make_unique<engine::Scene>();
        BuildStarField(*scene);
        benchmark::DoNotOptimize(scene->NodeCount());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateNodes)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_CreateNodes", "scene create 60000 nodes", "ms", 50);

// One of the ten parents turns every frame: its 6,000 stars get new world matrices, and the pass
// over the whole tree skips the nine branches where nothing moved.
void BM_WorldTransforms(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Scene scene;
    engine::Node* sky = BuildStarField(scene);
    scene.UpdateWorldTransforms();
    engine::Node* level = sky->Child(3);
    float angle = 0;
    for (auto _ : state) {
        angle += 0.01f;
        level->SetLocalRotation(engine::Quat::Euler(0, angle, 0));
        scene.UpdateWorldTransforms();
        benchmark::DoNotOptimize(level->Child(0)->CachedLocalToWorld().m[12]);
    }
}
BENCHMARK(BM_WorldTransforms)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_WorldTransforms", "scene world transforms 60000 nodes", "ms", 1);

// For comparison: the sky root above the ten parents turns, so all 60,000 matrices change every
// frame. This is bound by memory traffic (the matrices alone are 3.8 MB); a renderer that draws the
// stars in their parent's frame reads only the parent's matrix and leaves the stars to lazy reads.
void BM_WorldTransformsSkyRoot(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Scene scene;
    engine::Node* sky = BuildStarField(scene);
    scene.UpdateWorldTransforms();
    float angle = 0;
    for (auto _ : state) {
        angle += 0.01f;
        sky->SetLocalRotation(engine::Quat::Euler(angle, angle * 2, 0));
        scene.UpdateWorldTransforms();
        benchmark::DoNotOptimize(sky->Child(0)->Child(0)->CachedLocalToWorld().m[12]);
    }
}
BENCHMARK(BM_WorldTransformsSkyRoot)->Unit(benchmark::kMicrosecond);

// A frame with nothing moved: the pass only looks at the roots.
void BM_WorldTransformsIdle(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Scene scene;
    BuildStarField(scene);
    scene.UpdateWorldTransforms();
    for (auto _ : state) scene.UpdateWorldTransforms();
}
BENCHMARK(BM_WorldTransformsIdle)->Unit(benchmark::kMicrosecond);

// The frame's component walks over the star field with no per-frame components on the stars.
void BM_RunUpdateStarField(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Scene scene;
    BuildStarField(scene);
    scene.RunUpdate();
    for (auto _ : state) {
        scene.RunUpdate();
        scene.RunLateUpdate();
        scene.FlushDestroyed();
    }
}
BENCHMARK(BM_RunUpdateStarField)->Unit(benchmark::kMicrosecond);

}  // namespace
