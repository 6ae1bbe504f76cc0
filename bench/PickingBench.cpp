// Tap to know, on the shipped catalogue in the running app (headless): a tap's picking walk over
// the bodies, the drawn star levels and the nebulae, the daily path chart's wave picture, and the
// information panel's live rows for one frame.
//
// The app's managers are process-wide singletons: the app starts once per program run, at a fixed
// clock and the default place, past its opening zoom (50 degrees).
#include <benchmark/benchmark.h>

#include <memory>

#include "apps/quorvia/StartScene.h"
#include "astro/UtilsAstro.h"
#include "astro/UtilsSkyMap.h"
#include "bench/BenchSupport.h"
#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Vec3.h"
#include "panels/DlgStarInfo/DlgStarInfo.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/StarManager.h"
#include "startup/AppEntry.h"
#include "view/ClickStar.h"
#include "view/InputManager.h"

namespace {

struct PickingApp {
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    bool running = false;
};

PickingApp& App() {
    static PickingApp app = [] {
        PickingApp a;
        engine::Log::SetEcho(false);
        a.platform = std::make_unique<engine::HeadlessPlatform>();
        a.engine = std::make_unique<engine::Engine>(*a.platform);
        const engine::DateTime utc(2024, 6, 15, 14, 0, 0);
        Global::SetClock([utc] { return utc; });
        LoadStartScene(*a.engine);
        for (int frames = 0; frames < 600 && !a.running; ++frames) {
            a.engine->RunFrame();
            a.running = AppEntry::Instance && AppEntry::Instance->StartupState() == "running";
        }
        for (int i = 0; i < 150; ++i) a.engine->RunFrame();
        return a;
    }();
    return app;
}

StarObject* Sirius() {
    for (StarObject* s : StarManager::singleton().Stars) {
        if (s->name == "天狼星") return s;
    }
    return nullptr;
}

// A tap on empty-looking sky at the view centre: the whole walk (ten bodies, the stars of every
// drawn level, 272 nebulae) and the clearing of the selection.
void BM_OnClick(benchmark::State& state) {
    PickingApp& app = App();
    if (!app.running) {
        state.SkipWithError("the app did not reach the running state");
        return;
    }
    InputManager& input = InputManager::singleton();
    const engine::Vec3 d = input.CastScreenPoint({540, 960}).Normalized();
    for (auto _ : state) ClickStar::singleton().PickDirection(d);
    state.counters["stars"] = static_cast<double>(StarManager::singleton().Stars.size());
}
BENCHMARK(BM_OnClick)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_OnClick", "picking OnClick, shipped catalogue", "ms", 1);

// The same zoomed in to 5 degrees, where every level is drawn: the walk over all 41,411 stars.
void BM_OnClickEveryLevelDrawn(benchmark::State& state) {
    PickingApp& app = App();
    if (!app.running) {
        state.SkipWithError("the app did not reach the running state");
        return;
    }
    StarManager::singleton().SetAlpha(5.0f);
    const engine::Vec3 d = InputManager::singleton().CastScreenPoint({540, 960}).Normalized();
    for (auto _ : state) ClickStar::singleton().PickDirection(d);
    StarManager::singleton().SetAlpha(InputManager::singleton().GetView());
}
BENCHMARK(BM_OnClickEveryLevelDrawn)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_OnClickEveryLevelDrawn", "picking OnClick at 5 degrees, every level drawn", "ms", 1);

// The chart's 512 x 256 wave picture for Sirius.
void BM_GenerateTex(benchmark::State& state) {
    PickingApp& app = App();
    StarObject* sirius = app.running ? Sirius() : nullptr;
    if (!sirius) {
        state.SkipWithError("no running app or no Sirius");
        return;
    }
    UtilsSkyMap& map = UtilsSkyMap::singleton();
    map.InitData(sirius->ra, sirius->dec);
    for (auto _ : state) map.GenerateTex();
}
BENCHMARK(BM_GenerateTex)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_GenerateTex", "daily path chart GenerateTex", "ms", 2);

// One frame of the information panel's live rows with Sirius's card open: its horizontal
// coordinates from the sky model, the hour angle and three texts.
void BM_InfoLiveRows(benchmark::State& state) {
    PickingApp& app = App();
    StarObject* sirius = app.running ? Sirius() : nullptr;
    if (!sirius) {
        state.SkipWithError("no running app or no Sirius");
        return;
    }
    ClickStar::singleton().ResetStateAll();
    ClickStar::singleton().ShowStarPanel(sirius);
    DlgStarInfo& info = DlgStarInfo::singleton();
    // The sky moves on each frame, so the texts change as they do in the app.
    int frame = 0;
    for (auto _ : state) {
        UtilsAstro::_TimeOffset = engine::TimeSpan::FromSeconds(++frame);
        info.UpdateLiveRows();
    }
    UtilsAstro::_TimeOffset = engine::TimeSpan();
}
BENCHMARK(BM_InfoLiveRows)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_InfoLiveRows", "information panel live loop per frame", "us", 50);

}  // namespace
