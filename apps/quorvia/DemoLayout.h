// The interface demo (`quorvia --demo`): a dark panel with a title, three buttons, a toggle, a
// brightness scrollbar, an input field holding Chinese text and a list of 1,000 star rows, over the
// render demo's sky. The panel comes from the layout UI/Demo/Demo (its root is the canvas "Canvas"),
// the list's cells from UI/Demo/Row; this file only wires the widgets to each other. docs/ui-demo.png
// is a frame of it, docs/ui.md says what each widget does.
//
// Widget paths (as the automation dump names them):
//   Canvas/Panel/Buttons/OK      counts clicks into Canvas/Panel/Status
//   Canvas/Panel/Buttons/Reset   clears the count and the input, toggle on, brightness 60%, list at row 1
//   Canvas/Panel/Buttons/Jump    scrolls the list so that row 500 is at its top
//   Canvas/Panel/Toggle          night mode on or off (Status, and the panel's colour)
//   Canvas/Panel/Brightness      a scrollbar 0..1, shown as a percentage in BrightnessValue and Status
//   Canvas/Panel/Input           an input field; Canvas/Panel/Echo repeats what it holds
//   Canvas/Panel/List            the recycling list; its cells are Content/Row, each with Index, Name, Mag
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
class AssetStore;
class Engine;
class Image;
class InputField;
class Node;
class Scene;
class Scrollbar;
class Text;
class Toggle;
}  // namespace engine

// Sits on the canvas of the demo layout: the list's cell pool and row content, and the handlers.
class DemoLayout : public engine::Component, public engine::ILoopCellSource, public engine::ILoopDataSource {
public:
    static constexpr const char* kLayout = "UI/Demo/Demo";
    static constexpr const char* kRowTemplate = "UI/Demo/Row";
    static constexpr int kRowCount = 1000;

    std::string_view TypeName() const override { return "DemoLayout"; }

    // Instantiates the layout (a root canvas) in `scene` and wires it. Null, after one log line that
    // names what is missing, when the layout cannot be loaded or lacks one of the widgets above; the
    // half-built canvas is then destroyed.
    static DemoLayout* Build(engine::Scene& scene, engine::AssetStore& assets);

    // The row texts shown for row `index` (0-based): "0001", "天狼星", "-1.46 等".
    static std::string RowIndexText(int index);
    static std::string RowNameText(int index);
    static std::string RowMagnitudeText(int index);

    int Clicks() const { return m_clicks; }
    engine::RecyclingList* List() const { return m_list.Get(); }

    engine::Node* GetObject(int index) override;
    void ReturnObject(engine::Node* cell) override;
    void ProvideData(engine::Node* cell, int index) override;
    void Start() override;
    void OnDestroy() override;

private:
    bool Wire(engine::AssetStore& assets, std::string& missing);
    void ShowStatus();
    void Reset();

    engine::AssetStore* m_assets = nullptr;
    engine::ComponentHandle<engine::RecyclingList> m_list;
    engine::ComponentHandle<engine::Text> m_status;
    engine::ComponentHandle<engine::Text> m_echo;
    engine::ComponentHandle<engine::Text> m_brightnessValue;
    engine::ComponentHandle<engine::Toggle> m_toggle;
    engine::ComponentHandle<engine::Scrollbar> m_brightness;
    engine::ComponentHandle<engine::InputField> m_input;
    engine::ComponentHandle<engine::Image> m_panelImage;
    engine::Node* m_pool = nullptr;  // inactive holder of returned cells
    std::vector<engine::Node*> m_free;
    int m_clicks = 0;
};

// What `quorvia --demo` builds before its first frame: the renderer and the interface of the engine,
// the render demo's sky turning slowly, and the demo layout. Logs and shows the sky alone when the
// layout cannot be built.
void LoadDemoScene(engine::Engine& engine);
