/*
 * Turns a compass rose with the view, switches a sensor-driven compass mode on and off, and guides
 * the user towards a target with an arrow and an angle. Init caches the layout's nodes, and Init2
 * then wires the clicks and sets the starting state, so Init has to run first. A tap runs the
 * coroutine CompassTap, which shares m_compassReady, m_compassState and the hint with the
 * per-frame Update. SetAimActive picks the guide's target, and while the guide node is active
 * Update calls UpdateAim, which turns, scales and fades it.
 */
#include "panels/DlgCompass/DlgCompass.h"

#include <cmath>

#include "core/AppSession.h"
#include "core/DlgBG.h"
#include "core/Global.h"
#include "core/ScreenPanels.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/tasks/Awaitables.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "scene/StarManager.h"

namespace {

// Copies the colour and replaces its alpha alone, so the tint set in the layout survives. A null
// graphic is ignored, which lets callers pass parts that the layout lacks.
void SetAlpha(engine::Graphic* g, float alpha) {
    if (!g) return;
    engine::Color c = g->GetColor();
    c.a = alpha;
    g->SetColor(c);
}

void SetShown(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

void DlgCompass::Init() {
    ScreenPanels::Add(FindNode("Rotation"));
    ScreenPanels::Add(FindNode("ImageBG"));
    m_Rotation = FindNode("Rotation");
    m_Rotation_Bg_Button = Find<engine::Button>("Rotation/Bg");
    m_Rotation_Bg_Image = Find<engine::Image>("Rotation/Bg");
    m_ImageBG = FindNode("ImageBG");
    m_ImageBG_Text_Text = Find<engine::Text>("ImageBG/Text");
    m_ImageBG_Image_Image = Find<engine::Image>("ImageBG/Image");
    m_Aim = FindNode("Aim");
    m_Aim_Image_Image = Find<engine::Image>("Aim/Image");
    m_Aim_Tips_Text = Find<engine::Text>("Aim/Tips");
    m_Aim_ArrowRoot = FindNode("Aim/ArrowRoot");
    m_Aim_ArrowRoot_Arrow_Image = Find<engine::Image>("Aim/ArrowRoot/Arrow");
    m_Aim_ArrowRoot_Pos = FindNode("Aim/ArrowRoot/Pos");
    // Missing parts are logged and nothing stops here, so every later use of these pointers has to
    // check for null.
    if (!m_Rotation || !m_Rotation_Bg_Button || !m_ImageBG || !m_Aim || !m_Aim_ArrowRoot) {
        engine::Log::Error("compass", "the compass layout lacks the rose, its switch, the hint or the guide");
    }
}

void DlgCompass::Init2() {
    DlgBG::singleton().AddClickEventListener([this](engine::PointerEventData& e) { OnClickReturn(e); });
    if (m_Rotation_Bg_Button) m_Rotation_Bg_Button->onClick.AddListener([this] { OnClickCompass(); });
    SetCompassState(false);
    HideHint();
    // The guide becomes a sibling of this panel's root, so hiding the root does not hide it. It
    // starts inactive until SetAimActive shows it.
    if (m_Aim) {
        engine::Node* root = Root();
        m_Aim->SetParent(root ? root->Parent() : nullptr, false);
        m_Aim->SetLocalPosition(engine::Vec3::Zero());
        m_Aim->SetActive(false);
    }
    SetAlpha(m_Aim_Image_Image, 0);
    SetAlpha(m_Aim_Tips_Text, 0);
    SetAlpha(m_Aim_ArrowRoot_Arrow_Image, 0);
    // A scratch node: CompassTap gives it the device's attitude and reads back its forward
    // direction. It is kept as a handle, which is checked at each use.
    if (engine::Engine* engine = engine::Engine::Current()) {
        engine::Node* temp = engine->GetScene().CreateNode("tempTrans");
        temp->SetPositionAndRotation(engine::Vec3::Zero(), engine::Quat::Identity());
        tempTrans = temp->Handle();
    }
    // The section's callback captures this, so only the singleton registers it. A bgAlpha of -1
    // means the layout has no rose image, as a real alpha is not negative.
    if (this == &singleton()) {
        engine::AutomationDump::AddSection("compassPanel", [this] {
            return nlohmann::json{{"m_compassState", m_compassState},
                                  {"m_compassReady", m_compassReady},
                                  {"bgAlpha", m_Rotation_Bg_Image ? m_Rotation_Bg_Image->GetColor().a : -1.0f},
                                  {"roseAngle", m_roseAngle},
                                  {"hintActive", HintActive()},
                                  {"hintText", m_ImageBG_Text_Text ? m_ImageBG_Text_Text->GetText() : std::string()},
                                  {"aimActive", AimActive()},
                                  {"aimText", m_Aim_Tips_Text ? m_Aim_Tips_Text->GetText() : std::string()},
                                  {"arrowRotationZ", m_arrowRotationZ},
                                  {"arrowScaleX", m_Aim_ArrowRoot_Arrow_Image
                                                      ? m_Aim_ArrowRoot_Arrow_Image->GetNode()->LocalScale().x
                                                      : 0.0f},
                                  {"aimAlpha", {aimImageAlpha, aimTextAlpha, aimArrowAlpha}}};
        });
    }
}

bool DlgCompass::AimActive() const { return m_Aim && m_Aim->ActiveSelf(); }
bool DlgCompass::HintActive() const { return m_ImageBG && m_ImageBG->ActiveSelf(); }

// The rose turns only while the panel is visible, but the guide and the notice's countdown go on
// without it. The countdown uses unscaled time, so changing the time scale does not stretch a
// notice. If it runs out while m_compassReady is set, the hint stays, because it then shows the
// hold-up prompt.
void DlgCompass::Update() {
    if (!Prepared) return;
    const float dt = engine::Time::DeltaTime();
    if (m_bVisible) UpdateRose();
    PublishPermissionArea();
    if (AimActive()) UpdateAim(dt);
    if (noticeSeconds > 0) {
        noticeSeconds -= engine::Time::UnscaledDeltaTime();
        if (noticeSeconds <= 0 && !m_compassReady) HideHint();
    }
}

// Runs each frame even when the panel is hidden: a default area then replaces the last rectangle,
// so a stale button position is not left with the sensors.
void DlgCompass::PublishPermissionArea() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    engine::Sensors::Area area;
    const engine::RectTransform* rt =
        m_bVisible && m_Rotation_Bg_Button ? engine::RectTransform::Find(m_Rotation_Bg_Button->GetNode()) : nullptr;
    if (rt && m_Rotation_Bg_Button->GetNode()->ActiveInHierarchy()) {
        const engine::Rect r = rt->ScreenRect();
        area = {r.x, r.y, r.width, r.height};
    }
    engine->GetPlatform().GetSensors().SetPermissionArea(area);
}

// The cross product with up drops the pitch and leaves a horizontal vector at right angles to the
// heading. For example, forward (0, 0, 1) gives (-1, 0, 0), the reference direction, so the angle
// is 0.
float DlgCompass::RoseAngle(const engine::Vec3& forward, float last) {
    const engine::Vec3 f = engine::Cross(forward, engine::Vec3::Up());
    // Looking straight up or down there is no heading: the rose keeps its last orientation.
    if (f.LengthSq() < 1e-10f) return last;
    return -engine::SignedAngle(f, engine::Vec3{-1, 0, 0}, engine::Vec3::Up());
}

void DlgCompass::UpdateRose() {
    engine::Node* root = Global::GetCameraRoot();
    if (!root || !m_Rotation) return;
    m_roseAngle = RoseAngle(root->Forward(), m_roseAngle);
    const engine::Vec3 e = m_Rotation->LocalEulerAngles();
    m_Rotation->SetLocalEulerAngles({e.x, e.y, m_roseAngle});
}

// The tap may wait over many frames, so it runs as a detached task and the click handler returns
// at once.
void DlgCompass::OnClickCompass() { engine::FireAndForget(CompassTap(), "DlgCompass.OnClickCompass"); }

engine::Task<void> DlgCompass::CompassTap() {
    if (m_compassReady) {
        // The hint is showing: a second tap starts the mode (the waiting tap does it next frame).
        if (HintActive()) {
            m_compassReady = false;
            HideHint();
        }
        co_return;
    }
    // The sensor check and the wait apply only to switching on. With the mode already on, a tap
    // falls through to Toggle and ends it.
    if (!m_compassState) {
        if (!SourceLive()) {
            // Nothing would move the view: say so, and leave touch turning as it is.
            engine::Log::Warning("compass", "no orientation sensor reports; compass mode stays off");
            ShowHint(kNoSensorText, false);
            noticeSeconds = kNoticeSeconds;
            co_return;
        }
        m_compassReady = true;
        ShowHint(kHoldUpText, true);
        while (m_compassReady) {
            if (!SourceLive()) {
                m_compassReady = false;
                ShowHint(kNoSensorText, false);
                noticeSeconds = kNoticeSeconds;
                co_return;
            }
            if (engine::Node* temp = tempTrans.Get()) {
                temp->SetRotation(Attitude());
                // Under 90 degrees from up means the device looks above the horizon. A view 10
                // degrees above it measures 80 and starts the mode; 10 degrees below measures 100
                // and keeps waiting.
                if (engine::Angle(temp->Forward(), engine::Vec3::Up()) < 90.0f) {
                    HideHint();
                    m_compassReady = false;
                }
            }
            co_await engine::NextFrame(engine::FrameTiming::Update);
            // The session may have ended during the wait, so this is checked before any member is
            // touched again.
            if (!AppSession::Running()) co_return;
        }
    }
    Toggle();
}

// Flips the mode, tells the sink if one is set, then updates the button. Leaving the mode also
// closes the guide.
void DlgCompass::Toggle() {
    m_compassState = !m_compassState;
    if (CompassStateSink) CompassStateSink(m_compassState);
    SetCompassState(m_compassState);
    if (!m_compassState) CloseAim();
}

void DlgCompass::SetCompassState(bool state) {
    if (m_Rotation_Bg_Image) m_Rotation_Bg_Image->SetColor(engine::Color{1, 1, 1, state ? kOnAlpha : kOffAlpha});
}

// Switches the mode off if it was on and shows the timed notice either way. Unlike Toggle, it does
// not call CompassStateSink.
void DlgCompass::OnSourceLost() {
    m_compassReady = false;
    if (m_compassState) {
        m_compassState = false;
        SetCompassState(false);
        CloseAim();
    }
    ShowHint(kNoSensorText, false);
    noticeSeconds = kNoticeSeconds;
}

// Does not touch noticeSeconds: a caller that wants the hint to vanish by itself sets the
// countdown too.
void DlgCompass::ShowHint(const char* message, bool picture) {
    if (m_ImageBG_Text_Text) m_ImageBG_Text_Text->SetText(message);
    if (m_ImageBG_Image_Image) SetShown(m_ImageBG_Image_Image->GetNode(), picture);
    SetShown(m_ImageBG, true);
}

void DlgCompass::HideHint() {
    // Clears the countdown so that an old notice cannot hide a hint shown later.
    noticeSeconds = 0;
    SetShown(m_ImageBG, false);
}

// Follows a node: its position is read anew on each GetAimPos call. The flag aimResultStatic
// decides which of the two stored targets counts, so both overloads must set it.
void DlgCompass::SetAimActive(engine::Node* node) {
    aimResultTrans = node ? node->Handle() : engine::NodeHandle{};
    aimResultStatic = false;
    SetShown(m_Aim, true);
}

void DlgCompass::SetAimActive(const engine::Vec3& pos) {
    aimResultPos = pos;
    aimResultStatic = true;
    SetShown(m_Aim, true);
}

// A fixed target is converted by StarManager on every call, not once when it is set. A node that
// no longer exists yields the zero vector.
engine::Vec3 DlgCompass::GetAimPos() const {
    if (aimResultStatic) return StarManager::singleton().GetPosByVec(aimResultPos);
    const engine::Node* node = aimResultTrans.Get();
    return node ? node->Position() : engine::Vec3{};
}

void DlgCompass::CloseAim() { SetShown(m_Aim, false); }

void DlgCompass::OnClickReturn(engine::PointerEventData& eventData) {
    // The end of a drag across the background leaves the guide open; a plain tap closes it.
    if (!eventData.dragging) CloseAim();
}

// The target is taken as a direction from the origin. Its projection onto the plane facing the
// viewer shows which way to turn: b is the unsigned angle from the view's up, and the dot product
// with right supplies the sign. A target directly above gives 0, one to the right -90, one to the
// left 90.
DlgCompass::AimPose DlgCompass::PoseFor(const engine::Quat& view, const engine::Vec3& target, float lastRotationZ) {
    AimPose pose;
    const engine::Vec3 forward = view * engine::Vec3::Forward();
    pose.angle = engine::Angle(forward, target);
    const engine::Vec3 p = engine::ProjectOnPlane(target.Normalized(), forward);
    // Straight ahead or behind the target has no side: the arrow keeps its last turn.
    if (p.LengthSq() < 1e-10f) {
        pose.rotationZ = lastRotationZ;
    } else {
        const float b = engine::Angle(view * engine::Vec3::Up(), p.Normalized());
        pose.rotationZ = engine::Dot(p, view * engine::Vec3::Right()) > 0 ? -b : b;
    }
    // The arrow grows with the angle: 0.3 at 0 degrees, 0.65 at 90 and 1 at 180.
    pose.scaleX = std::fabs(pose.angle / 180.0f) * 0.7f + 0.3f;
    return pose;
}

std::string DlgCompass::AngleText(float angleDeg) {
    return std::to_string(static_cast<long>(std::lround(angleDeg))) + "°";
}

float DlgCompass::Fade(float alpha, bool show, float dt, float max) {
    return show ? std::min(max, alpha + dt) : std::max(0.0f, alpha - dt);
}

// The angle, seen from the world origin, between the screen's centre and the point halfway to its
// left edge. On a screen 1080 wide those are x = 540 and x = 270. Without a camera or engine it is
// 0, so any positive angle counts as away.
float DlgCompass::ConeLimit() const {
    engine::Camera* camera = Global::GetCamera();
    engine::Engine* engine = engine::Engine::Current();
    if (!camera || !engine) return 0;
    const int w = engine->GetPlatform().ScreenWidth();
    const int h = engine->GetPlatform().ScreenHeight();
    const engine::Vec2 size{static_cast<float>(w), static_cast<float>(h)};
    // ScreenToWorldPoint is given platform pixels below, so the camera's size must match the
    // screen first.
    if (w > 0 && h > 0 && !(camera->PixelSize() == size)) camera->SetPixelSize(size);
    const float depth = Global::CameraDistance + Global::SphereRadius;
    const engine::Vec3 centre = camera->ScreenToWorldPoint({static_cast<float>(w / 2), static_cast<float>(h / 2), depth});
    const engine::Vec3 quarter = camera->ScreenToWorldPoint({w * 0.25f, static_cast<float>(h / 2), depth});
    return engine::Angle(centre, quarter);
}

void DlgCompass::UpdateAim(float dt) {
    engine::Node* root = Global::GetCameraRoot();
    if (!root) return;
    const AimPose pose = PoseFor(root->Rotation(), GetAimPos(), m_arrowRotationZ);
    // Kept for the next frame, when PoseFor falls back on it if the target has no side.
    m_arrowRotationZ = pose.rotationZ;
    if (m_Aim_Tips_Text) {
        m_Aim_Tips_Text->SetText(AngleText(pose.angle));
        // The label takes only the position of the arrow's marker, not its rotation, so the digits
        // do not turn with the arrow.
        if (m_Aim_ArrowRoot_Pos) m_Aim_Tips_Text->GetNode()->SetPosition(m_Aim_ArrowRoot_Pos->Position());
    }
    if (m_Aim_ArrowRoot) m_Aim_ArrowRoot->SetLocalEulerAngles({0, 0, pose.rotationZ});
    if (m_Aim_ArrowRoot_Arrow_Image) m_Aim_ArrowRoot_Arrow_Image->GetNode()->SetLocalScale({pose.scaleX, 1, 1});
    // Inside the cone the parts fade out but the guide node stays active, so the pose is still
    // computed and they fade in again once the view turns away.
    const bool away = pose.angle > ConeLimit();
    aimImageAlpha = Fade(aimImageAlpha, away, dt, 1.0f);
    aimTextAlpha = Fade(aimTextAlpha, away, dt, 0.5f);
    aimArrowAlpha = Fade(aimArrowAlpha, away, dt, 1.0f);
    SetAlpha(m_Aim_Image_Image, aimImageAlpha);
    SetAlpha(m_Aim_Tips_Text, aimTextAlpha);
    SetAlpha(m_Aim_ArrowRoot_Arrow_Image, aimArrowAlpha);
}
