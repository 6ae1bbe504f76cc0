// The sky scene on the full shipped catalogue: building the star field, the nebula pictures and the
// constellation figures (the managers are process-wide, so the build is measured once), and the
// nearest-constellation lookup the information panel makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "astro/UtilsAstro.h"
#include "bench/BenchSupport.h"
#include "core/Global.h"
#include "data/DataManager.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/ConstellationLine.h"
#include "scene/NebulaManager.h"
#include "scene/SkyDaylight.h"
#include "scene/StarManager.h"

namespace {

struct SkyBenchWorld {
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    bool ok = false;
};

SkyBenchWorld& World() {
    static SkyBenchWorld w = [] {
        SkyBenchWorld s;
        engine::Log::SetEcho(false);
        std::ifstream f(std::string(QUORVIA_SOURCE_DIR) + "/assets/StreamingAssets/csv.byte", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        s.ok = !bytes.empty() && DataManager::singleton().LoadCSV(bytes);
        s.platform = std::make_unique<engine::HeadlessPlatform>();
        s.engine = std::make_unique<engine::Engine>(*s.platform);
        engine::RegisterRenderComponents(s.engine->GetAssets().Registry());
        engine::Scene& scene = s.engine->GetScene();
        scene.CreateNode("CameraRoot");
        scene.CreateNode("Main Camera", scene.FindByName("CameraRoot"))->AddComponent<engine::Camera>();
        engine::Node* stars = scene.CreateNode("Stars");
        scene.CreateNode("ConstellationParent", stars);
        scene.CreateNode("Nebula", stars);
        const engine::DateTime start(2024, 3, 20, 14, 0, 0);
        Global::SetClock([start] { return start; });
        UtilsAstro::m_Latitude = 39.9f;
        UtilsAstro::m_Longitude = 116.38f;
        UtilsAstro::InitAxis(start);
        return s;
    }();
    return w;
}

void BM_SkyStartupManagers(benchmark::State& state) {
    SkyBenchWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("the shipped catalogue did not load");
        return;
    }
    // Each manager's share, in milliseconds, as counters beside the total.
    double starsMs = 0, nebulaeMs = 0, figuresMs = 0;
    auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        StarManager::singleton().Start();
        const auto t1 = std::chrono::steady_clock::now();
        NebulaManager::singleton().Start();
        const auto t2 = std::chrono::steady_clock::now();
        ConstellationLine::singleton().Start();
        const auto t3 = std::chrono::steady_clock::now();
        starsMs = ms(t0, t1);
        nebulaeMs = ms(t1, t2);
        figuresMs = ms(t2, t3);
    }
    state.counters["stars"] = static_cast<double>(StarManager::singleton().Stars.size());
    state.counters["starManagerMs"] = starsMs;
    state.counters["nebulaManagerMs"] = nebulaeMs;
    state.counters["constellationLineMs"] = figuresMs;
}
// Once: the managers build the scene a single time per process.
BENCHMARK(BM_SkyStartupManagers)->Iterations(1)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_SkyStartupManagers/iterations:1", "sky start-up managers", "ms", 150);

void BM_GetConstellationNameByPos(benchmark::State& state) {
    if (ConstellationLine::singleton().Stars.empty()) {
        state.SkipWithError("the figures were not built");
        return;
    }
    float a = 0;
    for (auto _ : state) {
        a += 0.37f;
        const engine::Vec3 p{777.0f * std::cos(a), 300.0f * std::sin(a * 0.3f), 777.0f * std::sin(a)};
        benchmark::DoNotOptimize(ConstellationLine::singleton().GetConstellationNameByPos(p));
    }
}
BENCHMARK(BM_GetConstellationNameByPos)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_GetConstellationNameByPos", "GetConstellationNameByPos", "us", 20);

// The daylight's work per frame while the Sun sinks through the twilight (the costliest stretch: the
// star levels' alphas and quads change every few frames as the sky's shift steps), with the
// atmosphere on: the sky's look, the gradient sphere's colours, the levels when the shift steps.
void BM_DaylightFollow(benchmark::State& state) {
    if (StarManager::singleton().Stars.empty()) {
        state.SkipWithError("the stars were not built");
        return;
    }
    SkyDaylight& day = SkyDaylight::singleton();
    day.Init();
    float alt = 5.0f;
    for (auto _ : state) {
        alt = alt < -20.0f ? 5.0f : alt - 0.01f;
        const float a = alt * 3.14159265f / 180.0f;
        day.Follow({0.0f, 777.0f * std::sin(a), -777.0f * std::cos(a)}, true);
    }
    day.Follow({0.0f, -777.0f, 0.0f}, false);
}
BENCHMARK(BM_DaylightFollow)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_DaylightFollow", "daylight gradient per frame", "ms", 0.05);

}  // namespace

