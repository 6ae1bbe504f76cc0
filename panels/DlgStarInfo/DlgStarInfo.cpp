/*
 * Fills the information card in two steps. ShowData remembers the picked object and its kind,
 * writes the fixed rows, blanks the live ones and opens the path chart; a loop started in Init2
 * then rewrites the live rows each frame while the panel is visible. The kind in infoType selects
 * which of the three object pointers counts, as the other two keep their earlier values. The
 * objects are held by raw pointer and not owned, so they must outlive their time on the card.
 */
#include "panels/DlgStarInfo/DlgStarInfo.h"

#include <algorithm>
#include <cstdlib>

#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "astro/UtilsSkyMap.h"
#include "core/Global.h"
#include "data/DataConstellation.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Awaitables.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "panels/DlgCompass/DlgCompass.h"
#include "panels/DlgLayer/DlgLayer.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"
#include "scene/ConstellationLine.h"
#include "scene/SkyObjects.h"
#include "scene/StarManager.h"

namespace {

constexpr const char* kStarLabels[DlgStarInfo::kStarRows] = {"名称",     "星座",   "视星等", "绝对星等", "距离",
                                                             "光谱类型", "时角",   "Ra/Dec", "Az/Alt"};
constexpr const char* kOtherLabels[DlgStarInfo::kOtherRows] = {"名称", "星座", "时角", "Ra/Dec", "Az/Alt"};

// A catalogue text with every "?" removed.
std::string WithoutQuestionMarks(const std::string& s) {
    std::string out = s;
    out.erase(std::remove(out.begin(), out.end(), '?'), out.end());
    return out;
}

// Writes only when the text differs. The live rows pass here each frame, yet their rounded values
// often stay the same, so the widget is touched only on a real change. A missing widget is
// skipped.
void SetText(engine::Text* t, const std::string& value) {
    if (t && t->GetText() != value) t->SetText(value);
}

// The listener keeps the raw panel pointer, so the panel must live as long as the button can be
// clicked.
void OnClick(engine::Button* button, void (DlgStarInfo::*handler)(), DlgStarInfo* panel) {
    if (button) button->onClick.AddListener([panel, handler] { (panel->*handler)(); });
}

}  // namespace

void DlgStarInfo::Init() {
    m_Grid_RootStar = FindNode("Grid/RootStar");
    m_Grid_RootOther = FindNode("Grid/RootOther");
    m_Grid_SkyMapRoot = FindNode("Grid/SkyMapRoot");
    for (int i = 0; i < kStarRows; ++i) {
        const std::string row = "Grid/RootStar/panel" + std::to_string(i + 1);
        m_Grid_RootStar_panel_Tips_Text[i] = Find<engine::Text>(row + "/Tips");
        m_Grid_RootStar_panel_Content_Text[i] = Find<engine::Text>(row + "/Content");
    }
    for (int i = 0; i < kOtherRows; ++i) {
        const std::string row = "Grid/RootOther/panel" + std::to_string(i + 1);
        m_Grid_RootOther_panel_Tips_Text[i] = Find<engine::Text>(row + "/Tips");
        m_Grid_RootOther_panel_Content_Text[i] = Find<engine::Text>(row + "/Content");
    }
    m_Grid_Content_CloseButton_Button = Find<engine::Button>("Grid/Content/CloseButton");
    m_Grid_Content_Scale_Add_Button = Find<engine::Button>("Grid/Content/Scale/Add");
    m_Grid_Content_Scale_Minus_Button = Find<engine::Button>("Grid/Content/Scale/Minus");
    m_Grid_Other = FindNode("Grid/Other");
    m_Grid_Line = FindNode("Grid/Line");
    m_Grid_RectImage = FindNode("Grid/RectImage");
    m_Grid_NebulaImage = FindNode("Grid/NebulaImage");
    m_Grid_Shadow = FindNode("Grid/Shadow");
    m_Grid_Content_FixedName_Text = Find<engine::Text>("Grid/Content/FixedName");
    m_Grid_Content_Scale_Tips_Text = Find<engine::Text>("Grid/Content/Scale/Tips");
    m_Grid_Content_Center = FindNode("Grid/Content/Center");
}

// Relies on the nodes Init has looked up, so it comes after Init, and it is meant to run once: a
// second run would start a second live loop beside the first.
void DlgStarInfo::Init2() {
    OnClick(m_Grid_Content_CloseButton_Button, &DlgStarInfo::OnClickExit, this);
    OnClick(m_Grid_Content_Scale_Add_Button, &DlgStarInfo::OnClickAdd, this);
    OnClick(m_Grid_Content_Scale_Minus_Button, &DlgStarInfo::OnClickMinus, this);
    engine::FireAndForget(LiveLoop(), "DlgStarInfo.LiveLoop");
    UtilsSkyMap::singleton().Init(m_Grid_SkyMapRoot);
}

// The two row groups share one place on the card, so exactly one is active. The labels are written
// here as well, from the table that matches the group's row order.
void DlgStarInfo::ShowGroup(bool star) {
    if (m_Grid_RootStar) m_Grid_RootStar->SetActive(star);
    if (m_Grid_RootOther) m_Grid_RootOther->SetActive(!star);
    if (star) {
        for (int i = 0; i < kStarRows; ++i) SetText(m_Grid_RootStar_panel_Tips_Text[i], kStarLabels[i]);
    } else {
        for (int i = 0; i < kOtherRows; ++i) SetText(m_Grid_RootOther_panel_Tips_Text[i], kOtherLabels[i]);
    }
}

// Run after the rows are filled: switching groups and changing texts alters the sizes, and the
// forced rebuild settles the layout at once instead of leaving it to a later pass.
void DlgStarInfo::Relayout() {
    engine::Node* grid = FindNode("Grid");
    if (engine::RectTransform* rect = grid ? engine::RectTransform::Find(grid) : nullptr) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    }
}

void DlgStarInfo::ShowData(StarObject* star) {
    if (!star) return;
    so = star;
    infoType = InfoType::Star;
    ShowGroup(true);
    auto& rows = m_Grid_RootStar_panel_Content_Text;
    // A star may have no catalogue record; then the name is shown and the catalogue rows are
    // emptied, which also removes the values of the star shown before.
    const Game::DataConstellation* d = star->data;
    SetText(rows[0], star->name);
    SetText(rows[1], d ? d->ConstellationName : std::string());
    SetText(rows[2], d ? WithoutQuestionMarks(d->ApparentMagnitude) : std::string());
    SetText(rows[3], d ? WithoutQuestionMarks(d->AbsoluteMagnitude) : std::string());
    // A star without a distance shows the row empty, like the other unknown values (it once showed a
    // bare "  ly").
    const std::string distance = d ? WithoutQuestionMarks(d->Distance) : std::string();
    // The unit is added only to a distance that is left after the question marks are gone: "8.6?"
    // gives "8.6  ly", while "?" gives an empty row.
    SetText(rows[4], distance.empty() ? std::string() : distance + "  ly");
    SetText(rows[5], d ? WithoutQuestionMarks(d->Spectrum) : std::string());
    // Indexes 6 to 8 are the live rows. Blanking them keeps the last object's angles from standing
    // beside the new name until the next update.
    for (int i = 6; i < kStarRows; ++i) SetText(rows[i], "");
    Global::StarInfoMode = true;
    UtilsSkyMap::singleton().ShowByRaDec(star->ra, star->dec);
    Relayout();
}

// Shared by nebulae and bodies, which have no catalogue rows. The constellation is found from the
// scene position, so the caller must pass a position in the scene and not a catalogue place.
void DlgStarInfo::FillOther(const std::string& name, const engine::Vec3& scenePos) {
    ShowGroup(false);
    auto& rows = m_Grid_RootOther_panel_Content_Text;
    SetText(rows[0], name);
    SetText(rows[1], ConstellationLine::singleton().GetConstellationNameByPos(scenePos));
    for (int i = 2; i < kOtherRows; ++i) SetText(rows[i], "");
    Global::StarInfoMode = true;
}

void DlgStarInfo::ShowData(NebulaObject* nebula) {
    if (!nebula) return;
    no = nebula;
    infoType = InfoType::Nebula;
    engine::Node* node = nebula->trans.Get();
    // The node's name is preferred; without a node the nebula's path stands in, so the card still
    // has a title.
    FillOther((node ? node->Name() : nebula->path) + " 星云", StarManager::singleton().GetPosByVec(nebula->pos));
    UtilsSkyMap::singleton().ShowByRaDec(nebula->ra, nebula->dec);
    Relayout();
}

void DlgStarInfo::ShowData(PlanetObject* body) {
    if (!body) return;
    po = body;
    infoType = InfoType::Planet;
    engine::Node* node = body->node.Get();
    FillOther(body->name_ch, node ? node->Position() : engine::Vec3{});
    // The body's right ascension is in degrees and the chart takes hours, 15 degrees to the hour:
    // 90 becomes 6. UpdateLiveRows makes the same conversion for the Ra/Dec row.
    UtilsSkyMap::singleton().ShowByRaDec(static_cast<float>(body->data.ra / 15.0), static_cast<float>(body->data.dec));
    Relayout();
}

void DlgStarInfo::SetVisible(bool bIsVisible) {
    DlgBase<DlgStarInfo>::SetVisible(bIsVisible);
    DlgTimePanel::singleton().SetVisible(!bIsVisible);
    DlgLayer::singleton().SetVisible(!bIsVisible);
    // The compass is switched only once it has been prepared, unlike the time and layer panels
    // above.
    if (DlgCompass::singleton().Prepared) DlgCompass::singleton().SetVisible(!bIsVisible);
    if (!bIsVisible) UtilsSkyMap::singleton().HidePanel();
}

engine::Task<void> DlgStarInfo::LiveLoop() {
    while (UIAsset.Get()) {
        co_await engine::NextFrame(engine::FrameTiming::Update);
        // The panel's asset can go away during the wait for the frame, so it is tested again
        // before any widget is touched.
        if (!UIAsset.Get()) co_return;
        if (IsVisible()) UpdateLiveRows();
    }
}

void DlgStarInfo::UpdateLiveRows() {
    // Clock plus preview offset, so moving the chart's preview moves the star and nebula rows too.
    const engine::DateTime t = UtilsAstro::_Time + UtilsAstro::_TimeOffset;
    switch (infoType) {
        case InfoType::Star:
        case InfoType::Nebula: {
            const bool star = infoType == InfoType::Star;
            const float ra = star ? (so ? so->ra : 0.0f) : (no ? no->ra : 0.0f);
            const float dec = star ? (so ? so->dec : 0.0f) : (no ? no->dec : 0.0f);
            // The zeros chosen above for a missing object only keep the reads legal; this return
            // stops them from being shown as a real place.
            if (star ? !so : !no) return;
            const AzAltHa h = Global::GetAzAltHa(UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, ra, dec, t);
            // Azimuth and altitude from the model that draws the sky, so the card names the place
            // where the object is drawn (the catalogue's J2000 formula stands 0.3 degrees off in
            // 2025); the hour angle goes with the catalogue place of the Ra/Dec row.
            const int hip = star && so->data ? std::atoi(so->data->HIPID.c_str()) : 0;
            // The result holds altitude in x and azimuth in y, while SetLive takes azimuth first,
            // hence y before x in the next call.
            const engine::Vec2 altAz = SkyModel::Star(UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, ra, dec, t, hip);
            SetLive(star, ra, dec, altAz.y, altAz.x, h.hourAngle);
            break;
        }
        case InfoType::Planet:
            if (!po) return;
            // A body's angles are read ready-made from its data, so nothing is computed from t
            // here and the rows are as fresh as that data.
            SetLive(false, static_cast<float>(po->data.ra / 15.0), static_cast<float>(po->data.dec), po->data.az,
                    po->data.alt, po->data.ha);
            break;
        // Before the first ShowData the kind is Title, so the loop writes nothing.
        default:
            break;
    }
}

void DlgStarInfo::SetLive(bool starRows, float raHours, float decDeg, double azDeg, double altDeg, double haDeg) {
    // Star rows 7, 8, 9 and the other group's rows 3, 4, 5: hour angle, Ra/Dec, Az/Alt.
    engine::Text* const* rows = starRows ? &m_Grid_RootStar_panel_Content_Text[6] : &m_Grid_RootOther_panel_Content_Text[2];
    SetText(rows[0], Global::getHourAngle(haDeg));
    SetText(rows[1], Global::RaDecToString(raHours, decDeg));
    SetText(rows[2], Global::FloatToAngleString(static_cast<float>(azDeg), false, "00.0") + "    " +
                         Global::FloatToAngleString(static_cast<float>(altDeg), true, "00.0"));
}

std::string DlgStarInfo::RowText(bool starRows, int row) const {
    const int n = starRows ? kStarRows : kOtherRows;
    // Rows count from 1, so 0 and anything past the group's size give an empty text instead of
    // reading outside the array.
    if (row < 1 || row > n) return {};
    const engine::Text* t =
        starRows ? m_Grid_RootStar_panel_Content_Text[row - 1] : m_Grid_RootOther_panel_Content_Text[row - 1];
    return t ? t->GetText() : std::string();
}

void DlgStarInfo::OnClickExit() {
    // The panel is hidden before the hook runs, so the hook already finds the other panels
    // switched back.
    SetVisible(false);
    if (OnClosed) OnClosed();
}

void DlgStarInfo::OnClickAdd() {
    // Calling an empty std::function throws, so a zoom button does nothing until its hook is
    // installed.
    if (ZoomIn) ZoomIn();
}

void DlgStarInfo::OnClickMinus() {
    if (ZoomOut) ZoomOut();
}
