// The search panel in the running app, headless, on the shipped catalogue: opening it (the opening
// list built, its rows filled with their visibility texts and pictures one frame later) and one
// keystroke's OnValueChanged with the shown rows filled. The app starts once per program run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/quorvia/StartScene.h"
#include "bench/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/ScrollRect.h"
#include "panels/DlgSerch/DlgSerch.h"
#include "platform/headless/HeadlessPlatform.h"
#include "startup/AppEntry.h"

namespace {

struct RunningApp {
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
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
        for (int i = 0; i < 60; ++i) a.engine->RunFrame();
        return a;
    }();
    return app;
}

bool Ready(benchmark::State& state) {
    if (App().running && DlgSerch::singleton().Prepared) return true;
    state.SkipWithError("the app did not reach the running state with the search panel");
    return false;
}

void BM_SearchPanelOpen(benchmark::State& state) {
    if (!Ready(state)) return;
    DlgSerch& panel = DlgSerch::singleton();
    for (auto _ : state) {
        panel.OnClickSerch();
        panel.Update();  // the frame after: the row count and the filled rows
        state.PauseTiming();
        panel.ClosePanel();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(panel.curSerchData.size());
    state.counters["cells"] = panel.loop ? static_cast<double>(panel.loop->AliveCellCount()) : -1;
}
BENCHMARK(BM_SearchPanelOpen)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_SearchPanelOpen", "search panel open", "ms", 16);

void BM_SearchPanelKeystroke(benchmark::State& state) {
    if (!Ready(state)) return;
    DlgSerch& panel = DlgSerch::singleton();
    panel.OnClickSerch();
    panel.Update();
    const std::vector<std::string> typed = {"s", "si", "sir", "siri", "sirius", "天", "天狼", "m4", "m42", "orion"};
    std::size_t next = 0;
    for (auto _ : state) panel.OnValueChanged(typed[next++ % typed.size()]);
    state.counters["cells"] = panel.loop ? static_cast<double>(panel.loop->AliveCellCount()) : -1;
    panel.ClosePanel();
}
BENCHMARK(BM_SearchPanelKeystroke)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_SearchPanelKeystroke", "search keystroke with the shown rows filled", "ms", 2);

}  // namespace
