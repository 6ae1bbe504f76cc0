/*
 * Caches the panel's widgets in Init, then has Init2 attach a handler to the buttons and bring the
 * scene and the button looks in line with the starting flags. A toggle handler flips its flag
 * first, repaints its button through SetLook and hands the new state to the object that draws the
 * layer: the backdrop, the red mask, the star names or the grid. Init must run before Init2,
 * because the listeners go onto the pointers that Init fills. Opening and closing also hides and
 * restores DlgRuler2, so the two tools do not show together.
 */
#include "panels/DlgLayer/DlgLayer.h"

#include "core/DlgBG.h"
#include "core/DlgMask.h"
#include "core/ScreenPanels.h"
#include "engine/log/Log.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "panels/DlgRuler2/DlgRuler2.h"
#include "panels/DlgStarTips/DlgStarTips.h"
#include "scene/MeshGrid.h"

namespace {

// The listener keeps the raw panel pointer, so the panel has to outlive the button. A button that
// was not found is skipped and its toggle simply stays without effect.
void OnClick(engine::Button* button, void (DlgLayer::*handler)(), DlgLayer* panel) {
    if (button) button->onClick.AddListener([panel, handler] { (panel->*handler)(); });
}

void SetShown(engine::Component* widget, bool shown) {
    if (widget && widget->GetNode()) widget->GetNode()->SetActive(shown);
}

}  // namespace

// The paths must match the node names in the panel's layout. Later code tests the pointers before
// using them, so a missing widget costs only its own function.
void DlgLayer::Init() {
    ScreenPanels::Add(FindNode("LayerButton"));
    ScreenPanels::Add(FindNode("Rect"));
    m_LayerButton_Button = Find<engine::Button>("LayerButton");
    m_LayerButton_Image = Find<engine::Image>("LayerButton");
    m_Rect_Image = Find<engine::Image>("Rect");
    m_Rect_Return_Button = Find<engine::Button>("Rect/Return");
    m_Rect_Return_Image = Find<engine::Image>("Rect/Return");
    m_Rect_Atmosphere_Button = Find<engine::Button>("Rect/Atmosphere");
    m_Rect_Atmosphere_Image = Find<engine::Image>("Rect/Atmosphere");
    m_Rect_Atmosphere_Label_Text = Find<engine::Text>("Rect/Atmosphere/Label");
    m_Rect_Landscape_Button = Find<engine::Button>("Rect/Landscape");
    m_Rect_Landscape_Image = Find<engine::Image>("Rect/Landscape");
    m_Rect_Landscape_Label_Text = Find<engine::Text>("Rect/Landscape/Label");
    m_Rect_Red_Button = Find<engine::Button>("Rect/Red");
    m_Rect_Red_Image = Find<engine::Image>("Rect/Red");
    m_Rect_Red_Label_Text = Find<engine::Text>("Rect/Red/Label");
    m_Rect_Line_Button = Find<engine::Button>("Rect/Line");
    m_Rect_Line_Image = Find<engine::Image>("Rect/Line");
    m_Rect_Line_Label_Text = Find<engine::Text>("Rect/Line/Label");
    m_Rect_Constellation_Button = Find<engine::Button>("Rect/Constellation");
    m_Rect_Constellation_Image = Find<engine::Image>("Rect/Constellation");
    m_Rect_Constellation_Label_Text = Find<engine::Text>("Rect/Constellation/Label");
    m_Rect_Tips_Button = Find<engine::Button>("Rect/Tips");
    m_Rect_Tips_Image = Find<engine::Image>("Rect/Tips");
    m_Rect_Tips_Label_Text = Find<engine::Text>("Rect/Tips/Label");
    m_Rect_Tools_Button = Find<engine::Button>("Rect/Tools");
    m_Rect_Tools_Image = Find<engine::Image>("Rect/Tools");
    m_Rect_Tools_Label_Text = Find<engine::Text>("Rect/Tools/Label");
}

void DlgLayer::Init2() {
    // Comes before the rotation and atmosphere calls further down, which work on the same
    // backdrop.
    backdrop.Init();
    OnClick(m_LayerButton_Button, &DlgLayer::OnClickLayer, this);
    OnClick(m_Rect_Atmosphere_Button, &DlgLayer::OnClickAtmosphere, this);
    OnClick(m_Rect_Landscape_Button, &DlgLayer::OnClickLandscape, this);
    OnClick(m_Rect_Red_Button, &DlgLayer::OnClickRed, this);
    OnClick(m_Rect_Line_Button, &DlgLayer::OnClickLine, this);
    OnClick(m_Rect_Constellation_Button, &DlgLayer::OnConstellation, this);
    OnClick(m_Rect_Tips_Button, &DlgLayer::OnTips, this);
    DlgBG::singleton().AddClickEventListener([this](engine::PointerEventData& e) { OnClickReturn(e); });

    if (engine::Engine* engine = engine::Engine::Current()) {
        engine::Node* stars = engine->GetScene().FindByName("Stars");
        engine::Node* parent = stars ? stars->Find("ConstellationParent") : nullptr;
        // Kept as a handle, not a pointer: each use asks Get() again and skips the node when it
        // yields null.
        if (parent) m_CLineOjbect = parent->Handle();
        else engine::Log::Warning("layer", "no node \"Stars/ConstellationParent\"; the constellation toggle hides only the names");
    }
    // The closed state is set directly, not through HidePanel, which would also show DlgRuler2 if
    // the layout came with the rectangle active.
    SetShown(m_LayerButton_Button, true);
    SetShown(m_Rect_Image, false);
    // Paints the button only; the mask itself is switched in OnClickRed.
    SetRedActive(m_RedState);
    SetMilkywayRotation();
    // The backdrop is settled first, then the button is painted from its flag. The landscape and
    // grid looks wait for ShowPanel, which paints them at each opening.
    SetAtmosphereImmediately();
    SetAtmosphereActive(backdrop.bAtmosphere);
    SetConstellationActive(bConstellation);
    if (engine::Node* parent = m_CLineOjbect.Get()) parent->SetActive(bConstellation);
    DlgStarTips::singleton().SetConstellationActive(bConstellation);
}

// Reads the rectangle's own active flag, so the answer does not change when a parent node is
// hidden. A missing rectangle counts as closed.
bool DlgLayer::IsOpen() const { return m_Rect_Image && m_Rect_Image->GetNode() && m_Rect_Image->GetNode()->ActiveSelf(); }

void DlgLayer::ShowPanel() {
    SetShown(m_LayerButton_Button, false);
    SetShown(m_Rect_Image, true);
    // These flags live in the shared Backdrop, not in this panel, so the looks are read afresh at
    // each opening.
    SetAtmosphereActive(backdrop.bAtmosphere);
    SetLandscapeActive(backdrop.bLandscape);
    SetLineActive(lineType);
    DlgRuler2::singleton().SetVisible(false);
}

void DlgLayer::HidePanel() {
    // Every sky tap closes the panel; only a panel that was open gives the eyepiece tool back.
    const bool wasOpen = IsOpen();
    // wasOpen has to be read before these two calls, since the second clears the very flag IsOpen
    // looks at. Without the test, a sky tap on a closed panel would show DlgRuler2 even where
    // something else had hidden it.
    SetShown(m_LayerButton_Button, true);
    SetShown(m_Rect_Image, false);
    if (wasOpen) DlgRuler2::singleton().SetVisible(true);
}

void DlgLayer::OnClickReturn(engine::PointerEventData& eventData) {
    if (!eventData.dragging) HidePanel();
}

void DlgLayer::OnClickAtmosphere() {
    // The flag changes before anything reads it: the look and the choice between opening and
    // closing both follow the new value.
    backdrop.bAtmosphere = !backdrop.bAtmosphere;
    SetAtmosphereActive(backdrop.bAtmosphere);
    if (backdrop.bAtmosphere) backdrop.AtmosphereOpen();
    else backdrop.AtmosphereClose();
}

void DlgLayer::OnClickLandscape() {
    backdrop.bLandscape = !backdrop.bLandscape;
    SetLandscapeActive(backdrop.bLandscape);
    if (backdrop.bLandscape) backdrop.LandscapeOpen();
    else backdrop.LandscapeClose();
}

void DlgLayer::OnClickRed() {
    m_RedState = !m_RedState;
    SetRedActive(m_RedState);
    DlgMask::singleton().SetVisible(m_RedState);
}

void DlgLayer::OnClickLine() {
    lineType = (lineType + 1) % 3;
    SetLineActive(lineType);
}

void DlgLayer::OnConstellation() {
    bConstellation = !bConstellation;
    SetConstellationActive(bConstellation);
    // Lines and names are switched separately, so the names still follow the toggle when the line
    // node is absent.
    if (engine::Node* parent = m_CLineOjbect.Get()) parent->SetActive(bConstellation);
    DlgStarTips::singleton().SetConstellationActive(bConstellation);
}

void DlgLayer::OnTips() {
    bTips = !bTips;
    SetTipsActive(bTips);
    DlgStarTips::singleton().SetStarActive(bTips);
}

void DlgLayer::SetLook(engine::Image* image, engine::Text* label, bool on) {
    const engine::Color c = on ? kOnColor : kOffColor;
    if (image) image->SetColor(c);
    if (label) label->SetColor(c);
}

void DlgLayer::SetAtmosphereActive(bool on) { SetLook(m_Rect_Atmosphere_Image, m_Rect_Atmosphere_Label_Text, on); }
void DlgLayer::SetLandscapeActive(bool on) { SetLook(m_Rect_Landscape_Image, m_Rect_Landscape_Label_Text, on); }
void DlgLayer::SetRedActive(bool on) { SetLook(m_Rect_Red_Image, m_Rect_Red_Label_Text, on); }
void DlgLayer::SetConstellationActive(bool on) {
    SetLook(m_Rect_Constellation_Image, m_Rect_Constellation_Label_Text, on);
}
void DlgLayer::SetTipsActive(bool on) { SetLook(m_Rect_Tips_Image, m_Rect_Tips_Label_Text, on); }

void DlgLayer::SetLineActive(std::int32_t type) {
    // Guards both three-entry tables below against an index out of range. It returns before any
    // change, so look, label and grid keep their last valid state.
    if (type < 0 || type > 2) {
        engine::Log::Error("layer", "grid button state " + std::to_string(type) + " is not 0, 1 or 2; ignored");
        return;
    }
    SetLook(m_Rect_Line_Image, m_Rect_Line_Label_Text, type != 0);
    if (m_Rect_Line_Label_Text) m_Rect_Line_Label_Text->SetText(kLineLabels[type]);
    // The order must match kLineLabels, as one index serves both: type 1 gives the horizontal
    // label and the horizontal grid.
    static constexpr GridStatus kModes[3] = {GridStatus::Hide, GridStatus::HorizonCoordinate,
                                             GridStatus::EquatorialCoordinate};
    MeshGrid::singleton().SetStatus(kModes[type]);
}
