/*
 * Turns three scrolling pickers (apparent angle, eyepiece and telescope focal length) into a
 * camera view and a finder circle of matching size. Scrolling leads to SelectNearest, which takes
 * the row closest to the picker's label; StoreValue keeps a changed value in m_Value and SetFov
 * applies all three. Init must precede Init2, which also measures ratioScale once, the factor
 * every later circle size rests on. SetFov acts only while the picker rectangle is shown, so the
 * order of showing and applying matters.
 */
#include "panels/DlgRuler2/DlgRuler2.h"

#include <cmath>

#include "core/AppSession.h"
#include "core/DlgBG.h"
#include "core/Global.h"
#include "core/ScreenPanels.h"
#include "engine/app/AutomationDump.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tasks/Awaitables.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "panels/DlgRuler2/InitScrollRect_Default.h"

namespace {

constexpr std::string_view kLog = "ruler";
constexpr int kBlankRows = 4;

float TanDeg(float deg) { return std::tan(deg * engine::kDeg2Rad); }

// The world y of the centre of a widget's rectangle.
float CentreY(engine::Node* node) {
    // The mean of the four corners is the centre whatever the pivot. A node without a rectangle
    // gives its own position, a missing node 0.
    engine::RectTransform* rect = node ? engine::RectTransform::Of(node) : nullptr;
    if (!rect) return node ? node->Position().y : 0.0f;
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    return (corners[0].y + corners[1].y + corners[2].y + corners[3].y) * 0.25f;
}

engine::Text* CellText(engine::Node* cell) {
    if (!cell) return nullptr;
    if (auto* text = cell->GetComponent<engine::Text>()) return text;
    return cell->GetComponentInChildren<engine::Text>(true);
}

}  // namespace

// Must agree with ValueOfKey, where key = row - 4. Row 4 reads 40°, 3 mm or 300 mm, and key 0
// yields 40, 3 or 300; changing one formula alone would store a value other than the one
// displayed.
std::string DlgRuler2::RowText(int picker, int row) {
    if (IsBlankRow(picker, row)) return "";
    switch (picker) {
        case 0: return std::to_string(row + 36) + "°";
        case 1: return std::to_string(row - 1) + " mm";
        default: return std::to_string(row * 100 - 100) + " mm";
    }
}

bool DlgRuler2::IsBlankRow(int picker, int row) {
    const int rows = kPickers[static_cast<std::size_t>(picker)].rows;
    return row < kBlankRows || row >= rows - kBlankRows;
}

int DlgRuler2::ValueOfKey(int picker, int key) {
    switch (picker) {
        case 0: return key + 40;
        case 1: return key + 3;
        default: return key * 100 + 300;
    }
}

// The casts keep the fraction that integer division would drop. Example: 40°, 10 mm and 1000 mm
// give magnification 100 and a true field of 0.4°; times 5 the camera view is 2°, so the circle
// fills about a fifth of its height. The eyepiece length must not be 0; the smallest the picker
// can yield is 3.
float DlgRuler2::EyepieceView(int apparentDeg, int eyepieceMm, int telescopeMm) {
    const float magnification = static_cast<float>(telescopeMm) / static_cast<float>(eyepieceMm);
    return static_cast<float>(apparentDeg) / magnification * 5.0f;
}

void DlgRuler2::Init() {
    ScreenPanels::Add(FindNode("ButtonBG"));
    ScreenPanels::Add(FindNode("Rect"));
    m_Button_Button = Find<engine::Button>("Button");
    m_Button_Image = Find<engine::Image>("Button");
    m_Rect_Image = Find<engine::Image>("Rect");
    for (std::size_t i = 0; i < kPickers.size(); ++i) {
        const std::string rect = "Rect/";
        m_Rect_SV[i] = FindNode(rect + kPickers[i].list);
        m_ScrollView[i] = Find<InitScrollRect_Default>(rect + kPickers[i].list);
        m_Rect_Label_Text[i] = Find<engine::Text>(rect + kPickers[i].label);
    }
}

void DlgRuler2::Init2() {
    // The circle hangs under the camera's node and so moves with it, which lets its local scale
    // alone set its apparent size.
    if (engine::Camera* camera = Global::GetCamera()) {
        if (engine::Node* circle = camera->GetNode()->Find("CircleWorld")) {
            m_telrad = circle->Handle();
            if (engine::Node* up = circle->Find("up")) m_telradUp = up->Handle();
            if (engine::Node* down = circle->Find("down")) m_telradDown = down->Handle();
        }
    }
    if (!m_telrad.Get()) engine::Log::Warning(kLog, "no \"CircleWorld\" under the main camera; the finder circle is not shown");
    // Needs the three handles found above, and has to come before the first SetFov that sizes the
    // circle with ratioScale.
    SetPercentageOfScreen();
    if (m_Button_Button) m_Button_Button->onClick.AddListener([this] { OnClickButton(); });
    DlgBG::singleton().AddClickEventListener([this](engine::PointerEventData& e) { OnClickReturn(e); });
    for (int i = 0; i < static_cast<int>(kPickers.size()); ++i) engine::FireAndForget(InitRule(i), "ruler picker");
    SetIconColor();
    AddDumpSection();
}

// On switching on, the rectangle is activated before the circle because SetFov does nothing while
// it is hidden. Switching off hides only the circle; the pickers close at a sky tap.
void DlgRuler2::OnClickButton() {
    if (m_State) {
        SetTelradVisible(false);
    } else {
        if (m_Rect_Image) m_Rect_Image->GetNode()->SetActive(true);
        SetTelradVisible(true);
    }
    m_State = !m_State;
    SetIconColor();
}

// Closes the pickers even at the end of a drag, as the event is not examined. The circle and
// m_State stay as they are, so the tool remains on.
void DlgRuler2::OnClickReturn(engine::PointerEventData&) {
    if (m_Rect_Image) m_Rect_Image->GetNode()->SetActive(false);
}

void DlgRuler2::SetTelradVisible(bool visible) {
    if (visible) SetFov();
    if (engine::Node* circle = m_telrad.Get()) circle->SetActive(visible);
}

void DlgRuler2::SetIconColor() {
    if (m_Button_Image) m_Button_Image->SetColor(m_State ? kOnColor : kOffColor);
}

// Counts hidden parents too, unlike TelradShown, which reads only the circle's own flag.
bool DlgRuler2::RectShown() const { return m_Rect_Image && m_Rect_Image->GetNode()->ActiveInHierarchy(); }

bool DlgRuler2::TelradShown() const {
    engine::Node* circle = m_telrad.Get();
    return circle && circle->ActiveSelf();
}

// The installed hook takes precedence over the camera. With neither, the result is 0, which
// SetPercentageOfScreen rejects as unmeasurable.
float DlgRuler2::GetView() const {
    if (View.getView) return View.getView();
    engine::Camera* camera = Global::GetCamera();
    return camera ? camera->FieldOfView() : 0.0f;
}

void DlgRuler2::SetFov() {
    if (!RectShown()) return;
    // The view is applied to the hook or the camera before the circle is sized for it.
    const float view = EyepieceView(m_Value.Item1, m_Value.Item2, m_Value.Item3);
    m_lastView = view;
    if (View.setView) {
        View.setView(view);
    } else if (engine::Camera* camera = Global::GetCamera()) {
        camera->SetFieldOfView(view);
    }
    SetTelradScale(view);
}

void DlgRuler2::SetPercentageOfScreen() {
    engine::Camera* camera = Global::GetCamera();
    engine::Node* circle = m_telrad.Get();
    engine::Node* up = m_telradUp.Get();
    engine::Node* down = m_telradDown.Get();
    if (!camera || !circle || !up || !down) {
        engine::Log::Warning(kLog, "the finder circle cannot be measured (no camera, circle, \"up\" or \"down\"); its scale factor stays " +
                                       std::to_string(ratioScale));
        return;
    }
    const float v = GetView();
    // The circle is set to a known scale for measuring, and the division by v below takes that
    // scale out again. It keeps this size until SetTelradScale runs.
    circle->SetLocalScale({v, v, 1});
    const engine::Vec3 yUp = camera->WorldToScreenPoint(up->Position());
    const engine::Vec3 yDown = camera->WorldToScreenPoint(down->Position());
    const float height = camera->PixelSize().y;
    // The ring's share of the screen height at scale v, and from it (the projection is linear in the
    // tangent of the angle off the axis) the tangent of its half-angle per unit of scale.
    const float share = height > 0 ? (yUp.y - yDown.y) / height : 0.0f;
    // Example: v = 60, camera view 60° and a ring half the screen high give 0.5 × tan 30° / 60 =
    // 0.00481, hence ratioScale of about 208.
    const float tanHalfPerScale = v > 0 ? share * TanDeg(camera->FieldOfView() * 0.5f) / v : 0.0f;
    // Both points must lie in front of the camera. The comparisons are written negated so that NaN
    // fails them as well.
    if (!(yUp.z > 0 && yDown.z > 0) || !(tanHalfPerScale > 0) || !std::isfinite(tanHalfPerScale)) {
        engine::Log::Warning(kLog, "the finder circle's top and bottom do not stand apart on the screen; its scale factor stays " +
                                       std::to_string(ratioScale));
        return;
    }
    ratioScale = 1.0f / tanHalfPerScale;
}

void DlgRuler2::SetTelradScale(float view) {
    engine::Node* circle = m_telrad.Get();
    if (!circle) return;
    // An angular diameter of view / 5: the eyepiece's true field, whatever the camera's own view.
    const float scale = ratioScale * TanDeg(view / 10.0f);
    // With ratioScale 208 and a view of 2°, the scale is 208 × tan 0.2°, about 0.73.
    circle->SetLocalScale({scale, scale, 1});
    engine::Camera* camera = Global::GetCamera();
    engine::LineStrip* ring = Ring();
    if (camera && ring && camera->PixelSize().y > 0) {
        // The ring's width in world units so that it is kRingPixels wide once the camera has reached
        // `view` (the ribbon's width does not follow the node's scale).
        const float depth = camera->WorldToScreenPoint(circle->Position()).z;
        // 2 × depth × tan(view / 2) is the world height visible at the ring's depth; divided by
        // the pixel height it gives world units per pixel. At depth 10, view 2° and 1000 pixels
        // that is about 0.00035. The target view is used, not the camera's present one.
        const float width = kRingPixels * 2.0f * depth * TanDeg(view * 0.5f) / camera->PixelSize().y;
        // A ring behind the camera gives a negative width and is left at its former one.
        if (width > 0 && std::isfinite(width)) ring->SetWidth(width, width);
    }
}

engine::LineStrip* DlgRuler2::Ring() const {
    engine::Node* circle = m_telrad.Get();
    return circle ? circle->GetComponentInChildren<engine::LineStrip>(true) : nullptr;
}

engine::Task<void> DlgRuler2::InitRule(int picker) {
    const Picker& p = kPickers[static_cast<std::size_t>(picker)];
    InitScrollRect_Default* view = m_ScrollView[static_cast<std::size_t>(picker)];
    engine::RecyclingList* list = view ? view->List() : nullptr;
    if (!list) {
        engine::Log::Error(kLog, std::string("picker \"") + p.list + "\" has no recycling list");
        co_return;
    }
    // The task is suspended below, possibly for long, so the list is held by a handle that can be
    // tested again afterwards.
    engine::ComponentHandle<engine::RecyclingList> handle(list);
    view->Init();
    // Set before the refill so that new cells can get their text and the names SelectNearest looks
    // them up by.
    view->RefreshCell = [this, picker](engine::Node* cell, int row) { FillCell(picker, cell, row); };
    list->totalCount = p.rows;
    list->RefillCells(0);
    if (engine::RectTransform* content = list->Content()) {
        engine::RectAnchoring a = content->Anchoring();
        a.anchoredPosition = {0, p.initialOffset};
        content->SetAnchoring(a);
    }
    // Attached after the refill and the initial offset, so neither can store a value through it.
    // The session test in the wait lets the task end even if the tool is never opened.
    list->onValueChanged.AddListener([this, picker](engine::Vec2) { SelectNearest(picker); });
    // Until the user first opens the tool.
    co_await engine::WaitUntil([this] { return !AppSession::Running() || RectShown(); });
    co_await engine::NextFrame();
    // Both conditions may have changed during the two waits, so they are checked again before the
    // cells are touched.
    if (AppSession::Running() && handle.Get()) SelectNearest(picker);
}

void DlgRuler2::FillCell(int picker, engine::Node* cell, int row) {
    if (!cell) return;
    const bool blank = IsBlankRow(picker, row);
    // Cells are reused for other rows, so the name is rewritten at each fill. Blank rows get a
    // name that no numeric key can match and thus cannot be chosen.
    cell->SetName(blank ? "empty" : std::to_string(row - kBlankRows));
    if (engine::Text* text = CellText(cell)) text->SetText(RowText(picker, row));
}

void DlgRuler2::SelectNearest(int picker) {
    const std::size_t i = static_cast<std::size_t>(picker);
    engine::Node* content = m_Rect_SV[i] ? m_Rect_SV[i]->Find("Content") : nullptr;
    engine::Text* label = m_Rect_Label_Text[i];
    if (!content || !label) return;
    // The label's centre is the line the cells are measured against.
    const float lineY = CentreY(label->GetNode());
    engine::Text* nearest = nullptr;
    int nearestKey = -1;
    float best = 0;
    for (int key = 0; key <= kPickers[i].lastKey; ++key) {
        // Keys whose rows have no cell at present are skipped, so only laid-out cells compete.
        engine::Node* cell = content->FindChildByName(std::to_string(key));
        if (!cell || cell == content) continue;
        engine::Text* text = CellText(cell);
        // Every cell found goes back to the plain colour, which also clears the previous choice;
        // the winner is coloured after the loop.
        if (text) text->SetColor(kOtherText);
        const float distance = std::fabs(CentreY(cell) - lineY);
        // A later cell wins only when strictly nearer: ties go to the smaller key.
        if (nearestKey < 0 || distance < best) {
            best = distance;
            nearestKey = key;
            nearest = text;
        }
    }
    // No cell laid out yet: the stored value stays.
    if (nearestKey < 0) return;
    if (nearest) nearest->SetColor(kChosenText);
    StoreValue(picker, ValueOfKey(picker, nearestKey));
}

void DlgRuler2::StoreValue(int picker, int value) {
    int& stored = picker == 0 ? m_Value.Item1 : picker == 1 ? m_Value.Item2 : m_Value.Item3;
    // Scrolling reports many times within one row; stopping here avoids setting the camera view
    // again each time. The new value is stored before SetFov, which reads m_Value.
    if (stored == value) return;
    stored = value;
    SetFov();
}

void DlgRuler2::AddDumpSection() {
    // The values are read when the section is called, not when it is added. Without a circle its
    // scale is null, otherwise an array of three numbers.
    engine::AutomationDump::AddSection("ruler", [this] {
        engine::Node* circle = m_telrad.Get();
        nlohmann::json scale = nullptr;
        if (circle) scale = {circle->LocalScale().x, circle->LocalScale().y, circle->LocalScale().z};
        return nlohmann::json{{"state", m_State},
                              {"rect", RectShown()},
                              {"circle", TelradShown()},
                              {"values", {m_Value.Item1, m_Value.Item2, m_Value.Item3}},
                              {"view", m_lastView},
                              {"ratioScale", ratioScale},
                              {"circleScale", scale}};
    });
}
