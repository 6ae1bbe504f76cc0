// The information panel: the card that opens when a star, a nebula or a body is picked (or chosen in
// the search list). It shows the object's name, constellation and catalogue data, keeps its hour
// angle, right ascension and declination, azimuth and altitude live for the sky time on display
// (the sky clock plus the chart's preview offset), and embeds the daily path chart (UtilsSkyMap).
// While it is open the time and layer panels are hidden and the app is in information mode.
//
// Rows: a star shows nine ("名称", "星座", "视星等", "绝对星等", "距离", "光谱类型", "时角", "Ra/Dec",
// "Az/Alt"), a nebula or body five ("名称", "星座", "时角", "Ra/Dec", "Az/Alt"). Right ascension in
// hours, angles in degrees. The close button and the zoom buttons reach picking and the view
// through hooks the start-up installs. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/DlgBase.h"
#include "engine/tasks/Task.h"
#include "scene/InfoType.h"

class StarObject;
class NebulaObject;
class PlanetObject;
namespace engine {
class Button;
class Text;
}  // namespace engine

class DlgStarInfo : public DlgBase<DlgStarInfo> {
public:
    static constexpr const char* kName = "DlgStarInfo";
    static constexpr int kStarRows = 9;
    static constexpr int kOtherRows = 5;
    DlgStarInfo& GetSingle() override { return singleton(); }
    Anchor anchor() const override {
        Anchor a;
        a.min = {0.5f, 0.0f};
        a.max = {0.5f, 0.0f};
        a.pivot = {0.5f, 0.5f, 0.0f};
        a.position = {0.0f, 960.0f, 0.0f};
        a.sizeDelta = {1080.0f, 1920.0f};
        return a;
    }

    InfoType infoType = InfoType::Title;
    StarObject* so = nullptr;
    NebulaObject* no = nullptr;
    PlanetObject* po = nullptr;

    // Hooks installed by the start-up: the panel was closed with its button (picking drops the
    // selection), and the zoom buttons.
    std::function<void()> OnClosed;
    std::function<void()> ZoomIn;
    std::function<void()> ZoomOut;

    void Init() override;
    void Init2() override;
    // Fills the panel for the object (called right after the panel was made visible) and shows the
    // object's daily path chart. The live rows fill in with the next frame.
    void ShowData(StarObject* star);
    void ShowData(NebulaObject* nebula);
    void ShowData(PlanetObject* body);
    // The base's show and hide; the time and layer panels take the opposite state, and hiding ends
    // the chart's preview and information mode.
    void SetVisible(bool bIsVisible) override;
    // Refreshes the live rows (hour angle, Ra/Dec, Az/Alt) for the sky time on display; the live loop
    // calls it every frame while the panel is visible.
    void UpdateLiveRows();

    void OnClickExit();
    void OnClickAdd();
    void OnClickMinus();

    // The value text of row `row` (1-based) of the star group or of the other group; empty when absent.
    std::string RowText(bool starRows, int row) const;

    engine::Node* m_Grid_RootStar = nullptr;
    engine::Node* m_Grid_RootOther = nullptr;
    engine::Node* m_Grid_SkyMapRoot = nullptr;
    // "Grid/RootStar/panelN/Tips" and ".../Content", index N - 1; the same for "Grid/RootOther".
    std::array<engine::Text*, kStarRows> m_Grid_RootStar_panel_Tips_Text{};
    std::array<engine::Text*, kStarRows> m_Grid_RootStar_panel_Content_Text{};
    std::array<engine::Text*, kOtherRows> m_Grid_RootOther_panel_Tips_Text{};
    std::array<engine::Text*, kOtherRows> m_Grid_RootOther_panel_Content_Text{};
    engine::Button* m_Grid_Content_CloseButton_Button = nullptr;
    engine::Button* m_Grid_Content_Scale_Add_Button = nullptr;
    engine::Button* m_Grid_Content_Scale_Minus_Button = nullptr;
    engine::Node* m_Grid_Other = nullptr;
    engine::Node* m_Grid_Line = nullptr;
    engine::Node* m_Grid_RectImage = nullptr;
    engine::Node* m_Grid_NebulaImage = nullptr;
    engine::Node* m_Grid_Shadow = nullptr;
    engine::Text* m_Grid_Content_FixedName_Text = nullptr;
    engine::Text* m_Grid_Content_Scale_Tips_Text = nullptr;
    engine::Node* m_Grid_Content_Center = nullptr;

private:
    friend class Singleton<DlgStarInfo>;
    DlgStarInfo() = default;
    engine::Task<void> LiveLoop();
    void ShowGroup(bool star);
    void Relayout();
    void FillOther(const std::string& name, const engine::Vec3& scenePos);
    void SetLive(bool starRows, float raHours, float decDeg, double azDeg, double altDeg, double haDeg);
};
