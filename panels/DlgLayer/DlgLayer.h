// The layer panel: switches the sky's layers on and off (atmosphere, landscape, red night overlay,
// coordinate grid, constellations, names). Closed, it is one layer button at the bottom-left corner;
// the button opens a rectangle of toggles and a tap on the sky background (not the end of a drag)
// closes it. Each toggle shows its state by brightness: white when on, white × 0.5 (half intensity,
// half opacity) when off. Nothing is stored between runs.
//
// The Milky Way, the atmosphere and the landscape are the scene's Backdrop; the panel's toggles and
// its pass-through operations below call the one instance.
#pragma once

#include <cstdint>
#include <string>

#include "core/DlgBase.h"
#include "engine/math/Color.h"
#include "scene/Backdrop.h"

namespace engine {
class Button;
class Image;
class Text;
struct PointerEventData;
}  // namespace engine

class DlgLayer : public DlgBase<DlgLayer> {
public:
    static constexpr const char* kName = "DlgLayer";
    // Labels of the grid button for lineType 0, 1, 2.
    static constexpr const char* kLineLabels[3] = {"网格", "水平网格", "赤道网格"};
    static constexpr engine::Color kOnColor{1, 1, 1, 1};
    static constexpr engine::Color kOffColor{0.5f, 0.5f, 0.5f, 0.5f};

    DlgLayer& GetSingle() override { return singleton(); }
    // The bottom-left corner of the interface.
    Anchor anchor() const override {
        Anchor a;
        a.min = {0, 0};
        a.max = {0, 0};
        return a;
    }
    void SetVisible(bool bIsVisible) override { DlgBase<DlgLayer>::SetVisible(bIsVisible); }
    void Init() override;
    // Milky Way node, button handlers, the background tap, "Stars/ConstellationParent", the closed
    // state, the red look, the Milky Way's orientation and the atmosphere state, the constellations.
    void Init2() override;

    // Open: the toggle rectangle instead of the layer button; looks refreshed and the grid mode set
    // again from lineType (so an equatorial grid is realigned to the current pole).
    void ShowPanel();
    // Closed: the layer button instead of the rectangle.
    void HidePanel();

    void OnClickLayer() { ShowPanel(); }
    // Closes the panel when a background tap ends without a drag.
    void OnClickReturn(engine::PointerEventData& eventData);
    void OnClickAtmosphere();
    void OnClickLandscape();
    void OnClickRed();
    // lineType + 1, wrapping from 2 to 0, then SetLineActive(lineType).
    void OnClickLine();
    void OnConstellation();
    void OnTips();

    void SetAtmosphereActive(bool on);
    void SetLandscapeActive(bool on);
    void SetRedActive(bool on);
    void SetConstellationActive(bool on);
    void SetTipsActive(bool on);
    // Look (on unless 0), label ("网格", "水平网格", "赤道网格") and grid mode (hidden, horizontal,
    // equatorial) of grid button state `type` (0 .. 2; others are logged and ignored).
    void SetLineActive(std::int32_t type);

    // The Milky Way's brightness for a field of view in degrees (unless the atmosphere is on).
    void SetMilkwayAlpha(float view) { backdrop.SetMilkwayAlpha(view); }
    void SetMilkywayRotation() { backdrop.SetMilkywayRotation(); }
    void SetAtmosphereImmediately() { backdrop.SetAtmosphereImmediately(); }

    // The panel is open.
    bool IsOpen() const;

    // Milky Way, atmosphere and landscape: the nodes and the flags bAtmosphere, bLandscape.
    Backdrop& backdrop = Backdrop::singleton();
    bool m_RedState = false;
    std::int32_t lineType = 0;
    bool bConstellation = true;
    bool bTips = true;
    engine::NodeHandle m_CLineOjbect;

    engine::Button* m_LayerButton_Button = nullptr;
    engine::Image* m_LayerButton_Image = nullptr;
    engine::Image* m_Rect_Image = nullptr;
    engine::Button* m_Rect_Return_Button = nullptr;
    engine::Image* m_Rect_Return_Image = nullptr;
    engine::Button* m_Rect_Atmosphere_Button = nullptr;
    engine::Image* m_Rect_Atmosphere_Image = nullptr;
    engine::Text* m_Rect_Atmosphere_Label_Text = nullptr;
    engine::Button* m_Rect_Landscape_Button = nullptr;
    engine::Image* m_Rect_Landscape_Image = nullptr;
    engine::Text* m_Rect_Landscape_Label_Text = nullptr;
    engine::Button* m_Rect_Red_Button = nullptr;
    engine::Image* m_Rect_Red_Image = nullptr;
    engine::Text* m_Rect_Red_Label_Text = nullptr;
    engine::Button* m_Rect_Line_Button = nullptr;
    engine::Image* m_Rect_Line_Image = nullptr;
    engine::Text* m_Rect_Line_Label_Text = nullptr;
    engine::Button* m_Rect_Constellation_Button = nullptr;
    engine::Image* m_Rect_Constellation_Image = nullptr;
    engine::Text* m_Rect_Constellation_Label_Text = nullptr;
    engine::Button* m_Rect_Tips_Button = nullptr;
    engine::Image* m_Rect_Tips_Image = nullptr;
    engine::Text* m_Rect_Tips_Label_Text = nullptr;
    engine::Button* m_Rect_Tools_Button = nullptr;
    engine::Image* m_Rect_Tools_Image = nullptr;
    engine::Text* m_Rect_Tools_Label_Text = nullptr;

private:
    static void SetLook(engine::Image* image, engine::Text* label, bool on);
};
