/*
 * Builds the interface demo over a turning sky and keeps its widgets in step. LoadDemoScene sets
 * up the renderer, the sky and the UiSystem in that order, then Build instantiates the layout and
 * Wire finds the widgets by path and connects them. From then on the handlers change a widget or
 * the click count and call ShowStatus, which rewrites the texts from the current values. The list
 * draws its rows through the same component: GetObject supplies a cell, ProvideData fills it, and
 * ReturnObject parks it in m_free for reuse.
 */
#include "apps/quorvia/DemoLayout.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "apps/quorvia/DemoScene.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

struct BrightStar {
    const char* name;
    float magnitude;
};

// The twenty brightest stars; the list repeats them, one magnitude step fainter each round.
constexpr std::array<BrightStar, 20> kStars{{
    {"天狼星", -1.46f}, {"老人星", -0.74f}, {"南门二", -0.27f}, {"大角星", -0.05f}, {"织女星", 0.03f},
    {"五车二", 0.08f},  {"参宿七", 0.13f},  {"南河三", 0.34f},  {"水委一", 0.46f},  {"参宿四", 0.50f},
    {"马腹一", 0.61f},  {"河鼓二", 0.76f},  {"十字架二", 0.76f}, {"毕宿五", 0.86f},  {"角宿一", 0.97f},
    {"心宿二", 1.06f},  {"北河三", 1.14f},  {"北落师门", 1.16f}, {"天津四", 1.25f},  {"十字架三", 1.25f},
}};

constexpr float kBrightnessAtReset = 0.6f;
const Color kNightPanel{0.055f, 0.086f, 0.157f, 1};
const Color kDayPanel{0.106f, 0.157f, 0.263f, 1};
const Color kRowEven{0.059f, 0.094f, 0.169f, 1};
const Color kRowOdd{0.071f, 0.110f, 0.196f, 1};

// Finds the component T on the node at `path` below `root`; adds the path to `missing` when absent.
template <typename T>
ComponentHandle<T> Need(Node* root, const char* path, std::string& missing) {
    Node* n = root->Find(path);
    T* c = n ? n->GetComponent<T>() : nullptr;
    // A missing node and a node without the component are reported alike. The search goes on after
    // a miss, so one log line can name them all, as in "Panel/Toggle, Panel/List".
    if (!c) missing += std::string(missing.empty() ? "" : ", ") + path;
    return ComponentHandle<T>(c);
}

// Turns the render demo's sky about the vertical, a little every frame.
class SkyTurn : public Component {
public:
    std::string_view TypeName() const override { return "SkyTurn"; }
    float degreesPerSecond = 1.5f;
    void Update() override {
        // Scaling by DeltaTime keeps the speed independent of the frame rate; 1.5 degrees a second
        // makes a turn in 240 seconds. fmod holds the angle within one turn, so the float does not
        // lose precision as the demo runs on.
        m_angleDeg = std::fmod(m_angleDeg + degreesPerSecond * Time::DeltaTime(), 360.0f);
        GetNode()->SetLocalRotation(Quat::Euler(0, m_angleDeg, 0));
    }

private:
    float m_angleDeg = 0;
};

// Owns the renderer and the interface for as long as the scene lives (the interface goes first).
// `caption` takes the render demo's caption painter and never draws: the panel has its own title.
class DemoServices : public Component {
public:
    std::string_view TypeName() const override { return "DemoServices"; }
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Renderer> caption;
    std::unique_ptr<UiSystem> ui;
    void OnDestroy() override {
        // The UiSystem was attached to the renderer by reference, so the renderer has to outlive
        // it.
        ui.reset();
        caption.reset();
        renderer.reset();
    }
};

}  // namespace

std::string DemoLayout::RowIndexText(int index) {
    char buffer[16];
    // Indices count from 0 and the shown numbers from 1: index 0 gives "0001" and index 999 gives
    // "1000".
    std::snprintf(buffer, sizeof buffer, "%04d", index + 1);
    return buffer;
}

std::string DemoLayout::RowNameText(int index) {
    // Index 19 is still round 0 and shows the bare name. Index 20 starts round 1, shown as "天狼星
    // 第2轮"; the last row, 999, is star 19 of round 49, "十字架三 第50轮".
    const int round = index / static_cast<int>(kStars.size());
    std::string name = kStars[static_cast<std::size_t>(index) % kStars.size()].name;
    if (round > 0) name += " 第" + std::to_string(round + 1) + "轮";
    return name;
}

std::string DemoLayout::RowMagnitudeText(int index) {
    const int round = index / static_cast<int>(kStars.size());
    // Index 20 is Sirius again at -1.46 + 0.1, shown as "-1.36 等"; index 999 comes to 1.25 + 4.9 =
    // 6.15.
    const float mag = kStars[static_cast<std::size_t>(index) % kStars.size()].magnitude + 0.1f * static_cast<float>(round);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f 等", static_cast<double>(mag));
    return buffer;
}

DemoLayout* DemoLayout::Build(Scene& scene, AssetStore& assets) {
    Node* canvas = assets.Instantiate(scene, kLayout);
    if (!canvas) {
        Log::Error("demo", std::string("the layout ") + kLayout + " could not be loaded");
        return nullptr;
    }
    // The component has to sit on the canvas before Wire runs, since Wire looks up its paths from
    // GetNode().
    auto* layout = canvas->AddComponent<DemoLayout>();
    std::string missing;
    if (!layout->Wire(assets, missing)) {
        Log::Error("demo", std::string("the layout ") + kLayout + " lacks " + missing);
        // The layout component goes with its canvas, so the pointer must not be used after this.
        scene.DestroyImmediate(canvas);
        return nullptr;
    }
    return layout;
}

bool DemoLayout::Wire(AssetStore& assets, std::string& missing) {
    m_assets = &assets;
    Node* root = GetNode();
    // The three buttons need no member handles: they are used only here, to add their listeners.
    auto ok = Need<Button>(root, "Panel/Buttons/OK", missing);
    auto reset = Need<Button>(root, "Panel/Buttons/Reset", missing);
    auto jump = Need<Button>(root, "Panel/Buttons/Jump", missing);
    m_toggle = Need<Toggle>(root, "Panel/Toggle", missing);
    m_brightness = Need<Scrollbar>(root, "Panel/Brightness", missing);
    m_brightnessValue = Need<Text>(root, "Panel/BrightnessValue", missing);
    m_input = Need<InputField>(root, "Panel/Input", missing);
    m_echo = Need<Text>(root, "Panel/Echo", missing);
    m_status = Need<Text>(root, "Panel/Status", missing);
    m_list = Need<RecyclingList>(root, "Panel/List", missing);
    m_panelImage = Need<Image>(root, "Panel", missing);
    // Past this point each handle was found, which is why the code below may use them without a
    // test. Returning here also means that no pool node or listener has been made for a broken
    // layout.
    if (!missing.empty()) return false;

    // Returned cells wait outside the canvas, so that the dump lists only the rows shown.
    m_pool = GetScene()->CreateNode("DemoRowPool");
    m_pool->SetActive(false);

    ok->onClick.AddListener([this] {
        ++m_clicks;
        ShowStatus();
    });
    reset->onClick.AddListener([this] { Reset(); });
    jump->onClick.AddListener([this] {
        // ScrollToRow counts from 0, so 499 is the row labelled "0500".
        if (RecyclingList* list = m_list.Get()) list->ScrollToRow(499);
    });
    m_toggle->onValueChanged.AddListener([this](bool on) {
        if (Image* panel = m_panelImage.Get()) panel->SetColor(on ? kNightPanel : kDayPanel);
        ShowStatus();
    });
    m_brightness->onValueChanged.AddListener([this](float) { ShowStatus(); });
    m_input->onValueChanged.AddListener([this](const std::string&) { ShowStatus(); });

    RecyclingList* list = m_list.Get();
    list->totalCount = kRowCount;
    // Both sources must be in place before Start asks the list to fill itself.
    list->SetCellSource(this);
    list->SetDataSource(this);
    // The toggle's listener handles later changes; the colour for its initial state has to be set
    // here.
    m_panelImage->SetColor(m_toggle->IsOn() ? kNightPanel : kDayPanel);
    ShowStatus();
    return true;
}

void DemoLayout::Start() {
    // The viewport has its size once the first canvas pass has run, which is before any Start.
    if (RecyclingList* list = m_list.Get()) list->RefillCells(0);
}

void DemoLayout::Reset() {
    m_clicks = 0;
    // The input and the scrollbar are set without notifying, so their listeners do not show a
    // half-reset state. The toggle uses its ordinary setter because the night colour is applied in
    // its listener. The closing ShowStatus covers everything at once.
    if (InputField* input = m_input.Get()) input->SetTextWithoutNotify("");
    if (Toggle* toggle = m_toggle.Get()) toggle->SetIsOn(true);
    if (Scrollbar* bar = m_brightness.Get()) bar->SetValueWithoutNotify(kBrightnessAtReset);
    if (RecyclingList* list = m_list.Get()) list->ScrollToRow(0);
    ShowStatus();
}

void DemoLayout::ShowStatus() {
    // A widget that is already gone counts as brightness 0, toggle off or empty input.
    const float brightness = m_brightness ? m_brightness->Value() : 0;
    // Rounds to the nearest percent: 0.456 shows as 46%, where a plain cast would give 45%.
    const std::string percent = std::to_string(static_cast<int>(std::lround(brightness * 100))) + "%";
    if (Text* value = m_brightnessValue.Get()) value->SetText(percent);
    if (Text* status = m_status.Get()) {
        const bool night = m_toggle && m_toggle->IsOn();
        status->SetText("已点击 " + std::to_string(m_clicks) + " 次 · 夜间模式：" + (night ? "开" : "关") + " · 亮度 " + percent);
    }
    if (Text* echo = m_echo.Get()) {
        const std::string text = m_input ? m_input->GetText() : std::string();
        echo->SetText(text.empty() ? "请输入星名" : "正在查找：" + text);
    }
}

Node* DemoLayout::GetObject(int) {
    // The row index is ignored because the cells share one template and any of them can serve any
    // row. The most recently returned cell is reused first; a new one is instantiated under the
    // pool only when none is free.
    if (!m_free.empty()) {
        Node* cell = m_free.back();
        m_free.pop_back();
        return cell;
    }
    if (!m_assets) return nullptr;
    return m_assets->Instantiate(*GetScene(), kRowTemplate, m_pool);
}

void DemoLayout::ReturnObject(Node* cell) {
    cell->SetParent(m_pool, false);
    // m_free holds bare pointers and owns nothing; clearing it destroys no node.
    m_free.push_back(cell);
}

void DemoLayout::ProvideData(Node* cell, int index) {
    // A reused cell still shows its former row, so the background and all three texts are written
    // every time.
    if (auto* background = cell->GetComponent<Image>()) background->SetColor(index % 2 == 0 ? kRowEven : kRowOdd);
    auto set = [cell](const char* path, const std::string& text) {
        Node* n = cell->Find(path);
        if (Text* t = n ? n->GetComponent<Text>() : nullptr) t->SetText(text);
    };
    set("Index", RowIndexText(index));
    set("Name", RowNameText(index));
    set("Mag", RowMagnitudeText(index));
}

void DemoLayout::OnDestroy() {
    // The list may outlive this component by a moment while the canvas goes; it must not call back.
    if (RecyclingList* list = m_list.Get()) {
        list->SetCellSource(nullptr);
        list->SetDataSource(nullptr);
    }
    m_free.clear();
}

void LoadDemoScene(Engine& engine) {
    Platform& platform = engine.GetPlatform();
    // The component types must be registered before Build instantiates the layout from the same
    // assets.
    RegisterRenderComponents(engine.GetAssets().Registry());

    Scene& scene = engine.GetScene();
    auto* services = scene.CreateNode("DemoServices")->AddComponent<DemoServices>();
    services->renderer = std::make_unique<Renderer>(scene);
    services->renderer->SetScreenSize(
        Vec2(static_cast<float>(platform.ScreenWidth()), static_cast<float>(platform.ScreenHeight())));
    services->renderer->Install(engine);
    services->caption = std::make_unique<Renderer>(scene);
    Node* sky = BuildDemoScene(scene, *services->caption);
    // The turn acts on the stars' parent node, so the grid, the moon and the camera stay where
    // they are.
    sky->AddComponent<SkyTurn>();

    services->ui = std::make_unique<UiSystem>(engine);
    services->ui->AttachRenderer(*services->renderer);
    // Build has already removed its canvas on failure, so the services and the sky can simply
    // carry on.
    if (!DemoLayout::Build(scene, engine.GetAssets())) {
        Log::Error("demo", "the interface demo could not be built; showing the sky alone");
    }
}
