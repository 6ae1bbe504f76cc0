/*
 * Copies label and sign widgets from templates and keeps each one over its sky object, frame after
 * frame. Permanent labels sit in Binding and are placed again by Update. Each temporary name or
 * sign belongs to one coroutine, which places it, waits a frame and removes it once the record's
 * flag is cleared. Both kinds pass through SetTipsPosition; the grid's edge labels have a pool and
 * placing code of their own. Init and Init2 must have found the parents and templates first,
 * because CopyTemplate gives null without them. Widgets are held as handles and looked up again at
 * every use.
 */
#include "panels/DlgStarTips/DlgStarTips.h"

#include <algorithm>
#include <cmath>

#include "astro/UtilsAstro.h"
#include "core/AppSession.h"
#include "core/Global.h"
#include "core/ScreenPanels.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tasks/Awaitables.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "scene/Backdrop.h"
#include "scene/ConstellationLine.h"
#include "scene/GridEdgeLabels.h"
#include "scene/MeshGrid.h"
#include "scene/SkyObjects.h"
#include "scene/StarManager.h"

namespace {

constexpr const char* kTipsTemplatePath = "UI/DlgStarTips/Tips";
constexpr const char* kSignTemplatePath = "UI/DlgStarTips/Sign";

// The parse result is ignored: white is set beforehand, so it is what the caller gets if the
// parser writes nothing.
engine::Color ParseHexColor(const char* hex) {
    engine::Color color = engine::Color::White();
    engine::Color::TryParseHex(hex, color);
    return color;
}

// The text sits on the child "Tips", not on the label's root. Gives null for a null label, a
// missing child or a child without a text component, so callers test the result.
engine::Text* TipsText(engine::Node* label) {
    engine::Node* tips = label ? label->FindChildByName("Tips") : nullptr;
    return tips ? tips->GetComponent<engine::Text>() : nullptr;
}

// Accepts null, so the frame loops can pass a handle's Get() without testing it first.
void DestroyNow(engine::Node* node) {
    if (node && node->GetScene()) node->GetScene()->DestroyImmediate(node);
}

bool AppRunning() { return AppSession::Running(); }

}  // namespace

void DlgStarTips::Init() {
    m_StarParent = FindNode("StarParent") ? FindNode("StarParent")->Handle() : engine::NodeHandle();
    m_ConstellationParent =
        FindNode("ConstellationParent") ? FindNode("ConstellationParent")->Handle() : engine::NodeHandle();
    // Logged and not fatal: CopyTemplate refuses a null parent, so each later request for a label
    // or sign ends early.
    if (!m_StarParent || !m_ConstellationParent) {
        engine::Log::Error("ui", "DlgStarTips layout lacks StarParent or ConstellationParent; labels stay hidden");
    }
}

void DlgStarTips::Init2() {
    engine::Node* tips = FindNode("Tips");
    engine::Node* sign = FindNode("Sign");
    // The template nodes serve CopyTemplate in two ways: they give the copy's starting position
    // and decide which asset is instantiated.
    TipsTemplate = tips ? tips->Handle() : engine::NodeHandle();
    SignTemplate = sign ? sign->Handle() : engine::NodeHandle();
}

void DlgStarTips::Update() {
    // Only the permanent and grid labels stop here; the coroutines of temporary widgets do not
    // test the panel's visibility and keep placing theirs.
    if (!IsVisible()) return;
    UpdateGridLabels();
    for (const BoundLabel& b : Binding) {
        // The height is worked out anew every frame, since the drawn size of the body changes with
        // the camera's projection and distance.
        SetTipsPosition(b.object.Get(), b.label.Get(), BodyLabelHeight(b.object.Get(), b.label.Get()), b.fade);
    }
}

// Finds this frame's crossings, grows the pool if they need more labels, then walks the whole
// pool: label i takes crossing i, and labels beyond the last crossing are switched off and kept
// for later.
void DlgStarTips::UpdateGridLabels() {
    const MeshGrid& grid = MeshGrid::singleton();
    // With the grid hidden, `labels` stays empty and the loop at the end switches off the whole
    // pool.
    const bool shown = grid.root && grid.root->ActiveInHierarchy() && grid.Status() != GridStatus::Hide;
    engine::Engine* engine = engine::Engine::Current();
    engine::Camera* cam = engine ? engine::Camera::Main(engine->GetScene()) : nullptr;
    std::vector<GridEdgeLabel> labels;
    if (shown && cam) {
        const engine::CameraProjection proj = cam->Projection();
        GridEdgeView view;
        view.cameraRotation = proj.rotation;
        view.fovDeg = proj.fovDeg;
        view.screen = proj.pixelSize;
        view.gridRotation = grid.root->Rotation();
        view.equatorial = grid.Status() == GridStatus::EquatorialCoordinate;
        labels = FindGridEdgeLabels(view, [](const engine::Vec3& d) { return UtilsAstro::RaDecOfDirection(d).x; });
    }
    // Leaves early only while no pool exists. Once there is one, an empty result must still reach
    // the last loop, or the old labels would stay on the screen.
    if (labels.empty() && m_gridLabels.empty()) return;
    // The pool and its parent are made the first time the grid shows.
    if (!m_GridParent && m_StarParent) {
        if (engine::Scene* scene = m_StarParent.Get()->GetScene()) {
            engine::Node* stars = m_StarParent.Get();
            // A sibling of the star parent with the same anchoring and position, not a child of
            // it, so SetStarActive(false) leaves the grid's labels alone.
            engine::Node* parent = scene->CreateNode("GridParent", stars->Parent());
            auto* rect = parent->AddComponent<engine::RectTransform>();
            if (const engine::RectTransform* like = engine::RectTransform::Find(stars)) rect->SetAnchoring(like->Anchoring());
            parent->SetLocalPosition(stars->LocalPosition());
            m_GridParent = parent->Handle();
        }
    }
    engine::Node* parent = m_GridParent.Get();
    engine::RectTransform* parentRect = parent ? engine::RectTransform::Find(parent) : nullptr;
    engine::Color colour = grid.Status() == GridStatus::EquatorialCoordinate ? MeshGrid::kEquatorialColor : MeshGrid::kHorizonColor;
    colour.a = 0.9f;
    // Grows to the number of crossings but not past kGridLabelPool: with 60 crossings the pool
    // stops at 48 and the last 12 go unlabelled. Copies start inactive and appear only when
    // placed.
    while (parent && m_gridLabels.size() < std::min(labels.size(), kGridLabelPool)) {
        engine::Node* label = CopyTemplate(TipsTemplate.Get(), parent, false);
        // A failed copy adds nothing to the pool, so the loop's condition would not change; it has
        // to be left here.
        if (!label) break;
        if (engine::Text* t = TipsText(label)) t->SetFontSize(kGridFontSize);
        m_gridLabels.push_back(label->Handle());
    }
    for (std::size_t i = 0; i < m_gridLabels.size(); ++i) {
        engine::Node* label = m_gridLabels[i].Get();
        if (!label) continue;
        engine::Text* text = TipsText(label);
        engine::Vec2 q;
        // Past this test labels[i] exists, and so does `cam`, which is not tested again: crossings
        // are only looked for when there is a camera.
        if (i >= labels.size() || !text || !parentRect) {
            if (label->ActiveSelf()) label->SetActive(false);
            continue;
        }
        if (text->GetText() != labels[i].text) text->SetText(labels[i].text);
        text->SetColor(colour);
        // The whole text on the screen: its centre moved in from the edge by half its size.
        const engine::Vec2 half = text->PreferredSize() * (0.5f * parent->LossyScale().y) + engine::Vec2{4, 4};
        const engine::Vec2 screen = cam->PixelSize();
        // For a text of 60 by 20 units at scale 2, half is {64, 24} with the 4 pixel margin, so on
        // a screen 1000 pixels wide x stays within 64 to 936. The inner max keeps the upper bound
        // from falling below the lower one when the text is wider than the screen, as std::clamp
        // requires.
        const engine::Vec2 at{std::clamp(labels[i].screen.x, half.x, std::max(half.x, screen.x - half.x)),
                              std::clamp(labels[i].screen.y, half.y, std::max(half.y, screen.y - half.y))};
        if (!parentRect->ScreenPointToLocal(at, q)) {
            label->SetActive(false);
            continue;
        }
        label->SetLocalPosition({q.x, q.y, 0});
        label->SetActive(true);
        // Tested after placing, because FallsOnPanel reads the rectangle where the label now
        // stands. The roll is 0 since grid labels are not turned.
        if (FallsOnPanel(label, 0.0f)) label->SetActive(false);
    }
}

float DlgStarTips::BodyLabelHeight(engine::Node* body, engine::Node* label) {
    engine::Engine* engine = engine::Engine::Current();
    engine::Camera* cam = engine ? engine::Camera::Main(engine->GetScene()) : nullptr;
    if (!body || !label || !label->Parent() || !cam) return kLabelHeight;
    const engine::CameraProjection proj = cam->Projection();
    // Distance along the viewing axis, not the straight distance to the body. A body at or behind
    // the camera's plane has no usable size there and takes the plain height.
    const float depth = engine::Dot(body->Position() - proj.position, proj.rotation * engine::Vec3::Forward());
    if (depth <= 0.0f) return kLabelHeight;
    // The body is a sphere of diameter 1 scaled by its node; interface units are pixels divided by
    // the canvas's scale.
    const float radiusPx = 0.5f * body->LossyScale().x * proj.PixelsPerUnitAt(depth);
    const float pixelsPerUnit = label->Parent()->LossyScale().y;
    const float radiusUnits = pixelsPerUnit > 0.0f ? radiusPx / pixelsPerUnit : radiusPx;
    // A radius of 120 pixels at canvas scale 1.5 is 80 units, so the label stands at 80 + 40 =
    // 120. A radius of 30 pixels gives 20 + 40 = 60, and the minimum of 90 applies.
    return std::max(kLabelHeight, radiusUnits + kLabelClearance);
}

// Switches the parent, which takes permanent labels, star names and the signs of stars and planets
// with it, while each widget keeps its own active state.
void DlgStarTips::SetStarActive(bool active) {
    if (engine::Node* n = m_StarParent.Get()) n->SetActive(active);
}

void DlgStarTips::SetConstellationActive(bool active) {
    if (engine::Node* n = m_ConstellationParent.Get()) n->SetActive(active);
}

// Returns a new child of `parent`, or null when the engine, the template, the parent or the asset
// is missing. `tmpl` is not cloned itself; any node other than the sign template selects the label
// asset.
engine::Node* DlgStarTips::CopyTemplate(engine::Node* tmpl, engine::Node* parent, bool active) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || !tmpl || !parent) return nullptr;
    // The layout's template nodes are instances of their own templates; a copy is a new instance.
    const char* path = tmpl == SignTemplate.Get() ? kSignTemplatePath : kTipsTemplatePath;
    engine::Node* copy = engine->GetAssets().Instantiate(engine->GetScene(), path, parent);
    if (!copy) return nullptr;
    // Scale and position are set explicitly so that a copy starts at its template's place with a
    // scale of one, whatever the asset holds.
    copy->SetLocalScale(engine::Vec3::One());
    copy->SetLocalPosition(tmpl->LocalPosition());
    copy->SetActive(active);
    return copy;
}

// The label starts inactive and is switched on by SetTipsPosition during Update. Objects are not
// checked for duplicates: adding one twice gives two labels, and SetLabelFade then changes both.
void DlgStarTips::AddStar(engine::Node* object, const std::string& text) {
    engine::Node* label = CopyTemplate(TipsTemplate.Get(), m_StarParent.Get(), false);
    if (!label || !object) return;
    if (engine::Text* t = TipsText(label)) {
        t->SetText(text);
        t->SetFontSize(kBodyFontSize);
    }
    Binding.push_back({object->Handle(), label->Handle()});
}

// Only stores the value; the label changes at the next Update. An object without a permanent label
// is ignored.
void DlgStarTips::SetLabelFade(engine::Node* object, float fade) {
    if (!object) return;
    for (BoundLabel& b : Binding) {
        if (b.object == object->Handle()) b.fade = fade;
    }
}

// Runs for as long as the name is shown. `star` is read again after every wait, so the record must
// outlive the loop.
engine::Task<void> DlgStarTips::AddStarName(StarObject* star) {
    if (!AppRunning()) co_return;
    engine::Node* label = CopyTemplate(TipsTemplate.Get(), m_StarParent.Get(), false);
    if (!label) co_return;
    if (engine::Text* t = TipsText(label)) {
        // Half the star's size rounded down to a whole number: 35 gives 17.
        t->SetFontSize(std::floor(star->fontSize * 0.5f));
        t->SetText(star->name);
    }
    // Set before the loop, whose first act is to test it; a flag still false would remove the new
    // label at once.
    star->isShowTips = true;
    const engine::NodeHandle handle = label->Handle();
    while (true) {
        if (!star->isShowTips) {
            DestroyNow(handle.Get());
            co_return;
        }
        co_await engine::NextFrame(engine::FrameTiming::LateUpdate);
        // Tested right after the wait, before the record, the handle or a singleton is used again,
        // since the application may have stopped in between.
        if (!AppRunning()) co_return;
        SetTipsPosition(star->trans.Get(), handle.Get(), kLabelHeight, StarManager::singleton().SkyFade(star->magnitude));
    }
}

void DlgStarTips::RemoveStarName(StarObject* star) { star->isShowTips = false; }

engine::Task<void> DlgStarTips::AddConstellation(ConstellationObject* co) {
    if (!TipsTemplate) co_return;
    engine::Node* label = CopyTemplate(TipsTemplate.Get(), m_ConstellationParent.Get(), true);
    if (!label) co_return;
    const engine::NodeHandle handle = label->Handle();
    engine::Text* text = TipsText(label);
    if (text) {
        text->SetFontSize(kConstellationFontSize);
        text->SetText(co->name);
        // Fully transparent until the growth animation sets the name's colour, so the name does
        // not show ahead of its figure.
        text->SetColor({0, 0, 0, 0});
    }
    co->isShowTips = true;
    co->ui = text;
    // Stops an animation still running on this figure, such as the retraction from an earlier
    // removal, so that two of them do not set opposite lengths. The fresh source then gives the
    // new animation a token that is not cancelled.
    co->cancellationTokenSource.Cancel();
    co->cancellationTokenSource = engine::CancellationTokenSource();
    // Placed (or hidden, by day) from the start, not only once the figure has grown.
    SetTipsPosition(co->position.Get(), handle.Get(), kLabelHeight, ConstellationLine::singleton().DaylightFade());
    // Following the figure frame by frame starts only after this wait; until then the label keeps
    // the place it was given above.
    co_await SetConstellationLineEntry(co);
    while (co->isShowTips) {
        co_await engine::NextFrame(engine::FrameTiming::LateUpdate);
        if (!AppRunning()) co_return;
        SetTipsPosition(co->position.Get(), handle.Get(), kLabelHeight, ConstellationLine::singleton().DaylightFade());
    }
    // Cleared before the text is destroyed, because the animations write through co->ui. The
    // comparison spares the text of a newer AddConstellation call on the same record.
    if (co->ui == text) co->ui = nullptr;
    DestroyNow(handle.Get());
}

// The order matters: the growth is cancelled through the old source, and the retraction takes its
// token from the new one. The label is not removed here but by the loop in AddConstellation, which
// sees the cleared flag.
void DlgStarTips::RemoveConstellation(ConstellationObject* co) {
    co->isShowTips = false;
    co->cancellationTokenSource.Cancel();
    co->cancellationTokenSource = engine::CancellationTokenSource();
    engine::FireAndForget(SetConstellationLineExit(co), "SetConstellationLineExit");
}

engine::Task<void> DlgStarTips::SetConstellationLineEntry(ConstellationObject* co) {
    const engine::Color growth = ParseHexColor(kGrowthColor);
    co_await engine::Tween::Float(
        0.0f, 1.0f, 0.5f,
        [co, growth](float v) {
            for (const ConstellationLineCell& cell : co->line) {
                cell.SetLength(v);
                // The name gets its whole colour at once while the lines grow. The null test is
                // needed because co->ui may be cleared while the animation runs.
                if (co->ui) co->ui->SetColor(growth);
            }
        },
        co->cancellationTokenSource.Token());
}

engine::Task<void> DlgStarTips::SetConstellationLineExit(ConstellationObject* co) {
    co_await engine::Tween::Float(
        1.0f, 0.0f, 0.5f,
        [co](float v) {
            for (const ConstellationLineCell& cell : co->line) {
                cell.SetLength(v);
                // The same value goes into all four channels, so the name starts at opaque white
                // and falls to {0, 0, 0, 0}; at v = 0.25 it is {0.25, 0.25, 0.25, 0.25}.
                if (co->ui) co->ui->SetColor({v, v, v, v});
            }
        },
        co->cancellationTokenSource.Token());
}

engine::Task<void> DlgStarTips::ShowStarTips(StarObject* star) {
    engine::Node* sign = CopyTemplate(SignTemplate.Get(), m_StarParent.Get(), true);
    if (!sign) co_return;
    star->isShowSign = true;
    // A sign hidden and shown again within one frame (the same star chosen again) is replaced: the
    // older loop sees a newer generation and removes its widget, so one sign remains.
    const int generation = ++star->signGeneration;
    const engine::NodeHandle handle = sign->Handle();
    while (true) {
        if (!AppRunning()) {
            DestroyNow(handle.Get());
            co_return;
        }
        co_await engine::NextFrame(engine::FrameTiming::LateUpdate);
        if (!AppRunning()) co_return;
        // Height 0 puts the sign on the star itself, and the default fade of 1 means the
        // brightness of the sky does not hide it.
        SetTipsPosition(star->trans.Get(), handle.Get(), 0.0f);
        // Shown as generation 4, hidden and shown again as 5: the flag is true again, so only 5 !=
        // 4 tells the older loop to remove its own sign.
        if (!star->isShowSign || star->signGeneration != generation) {
            DestroyNow(handle.Get());
            co_return;
        }
    }
}

void DlgStarTips::HideStarTips(StarObject* star) { star->isShowSign = false; }

// Works like ShowStarTips, but places the sign before the first wait and resumes at Update timing,
// so the sign is at the body from the moment it is created.
engine::Task<void> DlgStarTips::ShowPlanetTips(PlanetObject* body) {
    engine::Node* sign = CopyTemplate(SignTemplate.Get(), m_StarParent.Get(), true);
    if (!sign) co_return;
    body->isShowSign = true;
    const int generation = ++body->signGeneration;
    const engine::NodeHandle handle = sign->Handle();
    while (true) {
        if (!body->isShowSign || body->signGeneration != generation || !AppRunning()) {
            DestroyNow(handle.Get());
            co_return;
        }
        SetTipsPosition(body->node.Get(), handle.Get(), 0.0f);
        co_await engine::NextFrame(engine::FrameTiming::Update);
    }
}

void DlgStarTips::HidePlanetTips(PlanetObject* body) { body->isShowSign = false; }

// Runs through the reasons to hide the widget and switches it on only at the very end, when none
// applied. A null object or widget changes nothing.
void DlgStarTips::SetTipsPosition(engine::Node* obj, engine::Node* ui, float uiHeight, float fade) {
    if (!obj || !ui) return;
    // Written as a negation so that a fade that is not a number hides the widget too.
    if (!(fade > 0.0f)) {
        ui->SetActive(false);
        return;
    }
    engine::Engine* engine = engine::Engine::Current();
    engine::Camera* cam = engine ? engine::Camera::Main(engine->GetScene()) : nullptr;
    if (!cam) {
        ui->SetActive(false);
        return;
    }
    const engine::Vec3 world = obj->Position();
    // The ground covers what is below the horizon (the horizon frame has +y up): no name over it.
    if (Backdrop::singleton().bLandscape && world.y < 0.0f) {
        ui->SetActive(false);
        return;
    }
    const engine::Vec3 s = cam->WorldToScreenPoint(world);
    const engine::Vec2 screen = cam->PixelSize();
    if (s.x < 1 || s.y < 1 || s.x > screen.x || s.y > screen.y) {
        ui->SetActive(false);
        return;
    }
    engine::RectTransform* parentRect = ui->Parent() ? engine::RectTransform::Find(ui->Parent()) : nullptr;
    engine::Vec2 q;
    if (!parentRect || !parentRect->ScreenPointToLocal({s.x, s.y}, q)) {
        ui->SetActive(false);
        return;
    }
    engine::Node* cameraRoot = Global::GetCameraRoot();
    const engine::Vec3 forward = cameraRoot ? cameraRoot->Forward() : cam->GetNode()->Forward();
    // Projection alone can put a point behind the viewer inside the screen, so the direction is
    // tested as well. The object's world position is taken as its direction from the origin; a
    // right angle to the view or more hides it.
    if (engine::Dot(world.Normalized(), forward.Normalized()) <= 0.0f) {
        ui->SetActive(false);
        return;
    }
    const float roll = cameraRoot ? cameraRoot->EulerAngles().z : 0.0f;
    const engine::Quat r = engine::Quat::Euler(0, 0, -roll);
    // The screen direction in which the label is lifted. At a roll of 30 degrees it is about (0.5,
    // 0.87), so a height of 90 moves the label 45 units right and 78 up.
    const engine::Vec3 u = r * engine::Vec3::Up();
    ui->SetLocalPosition({q.x + u.x * uiHeight, q.y + u.y * uiHeight, 0});
    ui->SetRotation(r);
    if (engine::Text* text = TipsText(ui)) {
        // The fade goes into the tint and leaves the text's own colour alone, which the
        // constellation animations set. Values above 1 count as 1.
        text->SetTint({1.0f, 1.0f, 1.0f, std::min(fade, 1.0f)});
        // Must follow the placing and turning above, since the test reads the text's present
        // rectangle.
        if (FallsOnPanel(ui, roll)) {
            ui->SetActive(false);
            return;
        }
    }
    ui->SetActive(true);
}

bool DlgStarTips::FallsOnPanel(engine::Node* ui, float rollDeg) {
    const std::span<const engine::Rect> panels = ScreenPanels::Rects();
    engine::Node* tips = ui ? ui->FindChildByName("Tips") : nullptr;
    engine::Text* text = tips ? tips->GetComponent<engine::Text>() : nullptr;
    const engine::RectTransform* rt = tips ? engine::RectTransform::Find(tips) : nullptr;
    // Without panels there is nothing to cover, and a widget without a text cannot be measured;
    // both count as not touching.
    if (panels.empty() || !text || !rt) return false;
    // The text as drawn (its box is wider than most names), in pixels: interface units times the
    // canvas's scale.
    const float scale = ui->Parent() ? ui->Parent()->LossyScale().y : 1.0f;
    const engine::Vec2 size = text->PreferredSize() * scale;
    // The box is built around the centre of the placed text from its drawn size: 80 by 24 units at
    // scale 1.5 are 120 by 36 pixels, turned by the roll.
    return ScreenPanels::Covers(panels, ScreenPanels::LabelBounds(rt->ScreenRect().Center(), size, rollDeg));
}
