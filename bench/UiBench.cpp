// The interface's per-frame cost when nothing changes: 500 widgets (100 rows of a panel, each a
// button image with a label, a toggle and its check mark, and an icon) under a canvas with a
// vertical layout group inside a scroll view. One iteration is one frame's interface work: the
// canvas pass (screen fit, stale rectangles, changed layouts), the raycast list and pointer events
// for a mouse resting over a button, and the widgets' Update and LateUpdate.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

Node* RectNode(Scene& scene, const std::string& name, Node* parent, RectAnchoring a) {
    Node* n = scene.CreateNode(name, parent);
    RectTransform::Of(n)->SetAnchoring(a);
    return n;
}

// Builds the panel; returns the number of widgets (components drawn or interacted with).
int BuildPanel(Scene& scene) {
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    Node* view = RectNode(scene, "Scroll", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    Node* content = RectNode(scene, "Content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    scroll->SetContent(RectTransform::Find(content));
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->settings.spacing = 8;
    group->settings.forceExpandWidth = true;
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = FitMode::PreferredSize;
    int widgets = 0;
    for (int i = 0; i < 100; ++i) {
        Node* row = RectNode(scene, "Row" + std::to_string(i), content, {});
        row->AddComponent<LayoutElement>()->preferredHeight = 120;
        row->AddComponent<Image>();
        row->AddComponent<Button>();
        Node* label = RectNode(scene, "Label", row, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, 0}});
        label->AddComponent<Text>()->SetText("第 " + std::to_string(i) + " 行");
        Node* toggle = RectNode(scene, "Toggle", row, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {80, 80}});
        toggle->AddComponent<Image>();
        Node* check = RectNode(scene, "Checkmark", toggle, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}});
        auto* checkImage = check->AddComponent<Image>();
        toggle->AddComponent<Toggle>()->SetGraphic(checkImage);
        Node* icon = RectNode(scene, "Icon", row, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {80, 80}});
        icon->AddComponent<Image>();
        widgets += 5;  // button, label, toggle, check mark, icon
    }
    return widgets;
}

void BM_UiUpdate500Widgets(benchmark::State& state) {
    Log::SetEcho(false);
    Time::Reset();
    Scene scene;
    UiSystem ui(scene);
    ui.SetScreenSize({1080, 1920});
    Input input;
    int widgets = BuildPanel(scene);
    input.SetMousePosition({540, 1800});
    double t = 0;
    auto frame = [&] {
        input.BeginFrame();
        t += 1.0 / 60;
        Time::BeginFrame(1.0 / 60, t);
        ui.Process(input, t);
        scene.RunUpdate();
        scene.RunLateUpdate();
        scene.FlushDestroyed();
    };
    // Settle: the first frames lay everything out and start the components.
    for (int i = 0; i < 5; ++i) frame();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["widgets"] = widgets;
}
BENCHMARK(BM_UiUpdate500Widgets)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVIA_TIME_BUDGET("BM_UiUpdate500Widgets", "ui update 500 widgets", "ms", 0.5);
