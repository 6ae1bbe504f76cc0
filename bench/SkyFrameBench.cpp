// One frame of the running app with the view turning, headless, on the shipped catalogue: the sky
// clock, the bodies, the labels, the view-change pass and the other per-frame work of the frame, then
// the 3D render pass's CPU side into a recording device (no GPU). The camera root turns by a fifth of
// a degree per frame, so the view-change pass works in every frame it does not skip.
//
// The app's managers are process-wide singletons: the app starts once per program run.
#include <benchmark/benchmark.h>

#include <memory>

#include "apps/quorvia/StartScene.h"
#include "bench/BenchSupport.h"
#include "startup/AppEntry.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Quat.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/MeshGrid.h"

namespace {

struct RunningApp {
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::RecordingDevice> device;
    engine::Node* cameraRoot = nullptr;
    bool running = false;
};

RunningApp& App() {
    static RunningApp app = [] {
        RunningApp a;
        engine::Log::SetEcho(false);
        a.platform = std::make_unique<engine::HeadlessPlatform>();
        a.engine = std::make_unique<engine::Engine>(*a.platform);
        LoadStartScene(*a.engine);
        for (int frames = 0; frames < 600 && !a.running; ++frames) {
            a.engine->RunFrame();
            a.running = AppEntry::Instance && AppEntry::Instance->StartupState() == "running";
        }
        // Past the opening zoom, so that the frames measured are ordinary ones.
        for (int i = 0; i < 120; ++i) a.engine->RunFrame();
        a.cameraRoot = a.engine->GetScene().FindByName("CameraRoot");
        a.renderer = std::make_unique<engine::Renderer>(a.engine->GetScene());
        a.device = std::make_unique<engine::RecordingDevice>(engine::Vec2(1080, 1920));
        a.renderer->Render(a.device.get());
        return a;
    }();
    return app;
}

// Frames with the camera root turning by a fifth of a degree each, and their draw calls.
void TurningFrames(benchmark::State& state, RunningApp& app) {
    float yawDeg = 0;
    for (auto _ : state) {
        yawDeg += 0.2f;
        app.cameraRoot->SetRotation(engine::Quat::Euler(-20.0f, yawDeg, 0.0f));
        app.engine->RunFrame();
        app.renderer->Render(app.device.get());
    }
    state.counters["drawCalls"] = static_cast<double>(app.renderer->LastStats().drawCalls);
}

bool Ready(benchmark::State& state, const RunningApp& app) {
    if (app.running && app.cameraRoot) return true;
    state.SkipWithError("the app did not reach the running state, or its scene has no CameraRoot");
    return false;
}

void BM_SkyFrameViewTurning(benchmark::State& state) {
    RunningApp& app = App();
    if (Ready(state, app)) TurningFrames(state, app);
}
BENCHMARK(BM_SkyFrameViewTurning)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_SkyFrameViewTurning", "sky frame with view turning, headless", "ms", 2);

// The same with the equatorial grid shown: its lines and the labels where they cross the screen's
// edges, found again every frame.
void BM_SkyFrameViewTurningWithGrid(benchmark::State& state) {
    RunningApp& app = App();
    if (!Ready(state, app)) return;
    MeshGrid::singleton().SetStatus(GridStatus::EquatorialCoordinate);
    TurningFrames(state, app);
    MeshGrid::singleton().SetStatus(GridStatus::Hide);
}
BENCHMARK(BM_SkyFrameViewTurningWithGrid)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_SkyFrameViewTurningWithGrid", "sky frame with view turning and the grid labelled, headless",
                    "ms", 0.5);

}  // namespace
