#include "view/InputManager.h"

#include <cmath>

#include "core/DlgBG.h"
#include "core/Global.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "view/LookAction.h"
#include "view/MainCameraManager.h"

namespace {

bool IsPhone(engine::RuntimePlatform p) {
    return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::iOS;
}

// The look angles `e` (Euler x = pitch, y = yaw, each 0 .. 360) of a cast, with the pitch signed
// (−180 .. 180) and read on the side of the sky the view faces (`viewYawDeg`). A point past the
// zenith or the nadir reads back with its yaw turned half round and its pitch short of ±90°; taken
// as the same direction seen over the pole (yaw + 180°, pitch beyond ±90°), it stays continuous with
// its neighbours, so a drag across or beyond the pole does not spin the view half round.
engine::Vec3 LookAnglesFacing(engine::Vec3 e, float viewYawDeg) {
    float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    float yaw = e.y;
    if (std::fabs(engine::DeltaAngle(viewYawDeg, yaw)) > 90.0f) {
        pitch = (pitch < 0.0f ? -180.0f : 180.0f) - pitch;
        yaw = engine::WrapDegrees360(yaw + 180.0f);
    }
    return engine::Vec3{pitch, yaw, e.z};
}

}  // namespace

void InputManager::Start(engine::Scene* scene) {
    engine::Engine* engine = engine::Engine::Current();
    if (!scene && engine) scene = &engine->GetScene();
    if (!scene) {
        engine::Log::Error("view", "InputManager.Start: no scene; start the engine first");
        return;
    }
    if (engine) m_isPhone = engine->GetPlatform().TouchScreen();
    // (The test panel, set up here, is not built.)
    engine::Node* lookAt = scene->CreateNode("TransLookAt");
    lookAt->SetPositionAndRotation(engine::Vec3{}, engine::Quat::Identity());
    m_transLookAt = lookAt->Handle();

    engine::Node* root = scene->FindByName("CameraRoot");
    if (root) {
        m_cameraRoot = root->Handle();
    } else {
        engine::Log::Error("view", "InputManager.Start: no node \"CameraRoot\"; the view cannot be turned");
    }
    engine::Camera* camera = engine::Camera::Main(*scene);
    if (root) {
        // The main camera is the one below the camera root (the interface has cameras of its own).
        if (auto* below = root->GetComponentInChildren<engine::Camera>(true)) camera = below;
    }
    if (camera) {
        m_camera = engine::ComponentHandle<engine::Camera>(camera);
    } else {
        engine::Log::Error("view", "InputManager.Start: no main camera; the field of view cannot be set");
    }
    if (this == &singleton()) {
        AddLookAction(*this);
        // The view state for the automation dump (scripts and integration tests read it).
        engine::AutomationDump::AddSection("view", [this] {
            const MainCameraManager& cams = Cameras();
            return nlohmann::json{{"fieldOfView", fieldOfView},     {"scaleResultLerp", scaleResultLerp},
                                  {"scaleValue", scaleValue},       {"scaleValueLerp", scaleValueLerp},
                                  {"RotationX", RotationX},         {"RotationY", RotationY},
                                  {"hasAim", m_hasAim},             {"view", GetView()},
                                  {"panAngle", cams.panAngle},      {"tiltAngle", cams.tiltAngle}};
        });
    }
}

engine::Camera* InputManager::MainCamera() const { return m_camera.Get(); }

void InputManager::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    m_touchScreen = engine->GetPlatform().TouchScreen();
    UpdateWith(engine->GetInput(), engine->GetPlatform().Identity(), engine::Time::DeltaTime());
}

void InputManager::UpdateWith(const engine::Input& input, engine::RuntimePlatform platform, float dtSeconds) {
    m_isPhone = IsPhone(platform) || m_touchScreen;
    if (m_isPhone) Pinch(input, dtSeconds);
    if (CompassOn()) return;
    if (m_isPhone) {
        Drag(input, dtSeconds);
        return;
    }
    Mouse(input, dtSeconds);
}

bool InputManager::CompassOn() const { return CompassStateSource && CompassStateSource(); }

bool InputManager::PointerOverBackground() const {
    if (PointerOverBackgroundSource) return PointerOverBackgroundSource();
    return DlgBG::singleton().PointerState;
}

MainCameraManager& InputManager::Cameras() const {
    return cameraManager ? *cameraManager : MainCameraManager::singleton();
}

void InputManager::ApplyFieldOfView(float fovDeg) {
    if (engine::Camera* camera = m_camera.Get()) camera->SetFieldOfView(fovDeg);
}

void InputManager::Pinch(const engine::Input& input, float dt) {
    const auto& touches = input.Touches();
    if (touches.size() == 2) {
        const engine::Vec2 p0 = touches[0].position;
        const engine::Vec2 p1 = touches[1].position;
        const float dx = p0.x - p1.x;
        const float dy = p0.y - p1.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // A pinch restarts whenever touch 1 has just begun. One that began with both fingers on one
        // pixel has no starting distance to form a ratio from: it starts again from the first frame
        // in which the fingers are apart, and a frame with the fingers together keeps the target.
        if (touches[1].phase == engine::TouchPhase::Began || scaleDistance <= 0.0f) {
            scaleDistance = distance;
            scaleResultPre = fieldOfView;
        } else if (distance > 0.0f) {
            scaleResult = scaleDistance / distance;
            fieldOfView = scaleResult * scaleResultPre;
        }
    }
    fieldOfView = engine::Clamp(fieldOfView, viewMin, viewMax);
    scaleResultLerp = engine::Lerp(scaleResultLerp, fieldOfView, 10.0f * dt);
    ApplyFieldOfView(scaleResultLerp);
}

void InputManager::Drag(const engine::Input& input, float dt) {
    const auto& touches = input.Touches();
    if (!touches.empty() && PointerOverBackground()) {
        engine::Vec2 sumPos{};
        engine::Vec2 sumDelta{};
        for (const engine::Touch& t : touches) {
            sumPos = sumPos + t.position;
            sumDelta = sumDelta + t.deltaPosition;
        }
        const float n = static_cast<float>(touches.size());
        const engine::Vec2 m = sumPos / n;
        const engine::Vec2 d = sumDelta / n;
        engine::Vec3 eA = LookAngles(CastScreenPoint(m + d));
        engine::Vec3 eB = LookAngles(CastScreenPoint(m));
        if (const engine::Camera* camera = m_camera.Get()) {
            const engine::Vec3 f = camera->GetNode()->Forward();
            const float viewYawDeg = std::atan2(f.x, f.z) * engine::kRad2Deg;
            eA = LookAnglesFacing(eA, viewYawDeg);
            eB = LookAnglesFacing(eB, viewYawDeg);
        }
        RotationX -= eA.x - eB.x;
        RotationY -= eA.y - eB.y;
        ClampAngle();
        aimQuaternion = engine::Quat::Euler(RotationX, RotationY, 0.0f);
        m_hasAim = true;
    }
    if (m_hasAim) {
        if (engine::Node* root = m_cameraRoot.Get()) {
            root->SetRotation(engine::Slerp(root->Rotation(), aimQuaternion, 5.0f * dt));
        }
    }
}

void InputManager::Mouse(const engine::Input& input, float dt) {
    // A left-button drag that starts on the sky background turns like the right button.
    if (input.GetMouseButtonDown(0)) m_leftDragTurning = PointerOverBackground();
    if (!input.GetMouseButton(0)) m_leftDragTurning = false;
    // The frame in which a button goes down carries the pointer's arrival: a touch screen, a pen or
    // a scripted tap puts the pointer down where it lands, and the jump from where it rested is not
    // a drag (it once turned the view 8.7 degrees in one tap). Movement counts from the next frame.
    const bool arriving = input.GetMouseButtonDown(0) || input.GetMouseButtonDown(1);
    if ((input.GetButton("Fire2") || m_leftDragTurning) && !arriving) {
        const float pan = input.GetAxis("Mouse X") * scaleValueLerp / -60.0f;
        const float tilt = input.GetAxis("Mouse Y") * scaleValueLerp / -60.0f;
        Cameras().GetRotationMovement(pan, tilt, dt);
    }
    // The wheel zooms the sky only over the sky: over a panel it belongs to the panel (the
    // information panel's chart scrolls with it).
    const float wheel = input.GetAxis("Mouse ScrollWheel");
    if (wheel != 0.0f && PointerOverBackground()) {
        // A notch moves the target by the same step at any frame rate: the step of one frame at the
        // app's own rate. (Times the frame's dt it was 0.83 degrees at 60 fps and twice that at 30.)
        scaleValue = engine::Clamp(scaleValue + wheel * kWheelSecondsPerNotch * -500.0f, kWheelViewMin, kWheelViewMax);
    }
    scaleValueLerp = engine::Lerp(scaleValueLerp, scaleValue, 10.0f * dt);
    ApplyFieldOfView(scaleValueLerp);
}

float InputManager::GetView() const {
    if (const engine::Camera* camera = m_camera.Get()) return camera->FieldOfView();
    return m_isPhone ? scaleResultLerp : scaleValueLerp;
}

void InputManager::SetView(float view) {
    fieldOfView = view;
    scaleValue = view;
}

void InputManager::SetViewAdd() { ScaleView(0.5f); }

void InputManager::SetViewMinus() { ScaleView(2.0f); }

void InputManager::ScaleView(float factor) {
    fieldOfView = engine::Clamp(fieldOfView * factor, viewMin, viewMax);
    // The desktop camera follows scaleValue, not the phone's target: both change, or the zoom
    // buttons do nothing there.
    if (!m_isPhone) scaleValue = engine::Clamp(scaleValue * factor, kWheelViewMin, kWheelViewMax);
}

void InputManager::ClampAngle() {
    if (RotationX < -180.0f) RotationX += 360.0f;
    if (RotationX > 180.0f) RotationX -= 360.0f;
    if (RotationY < -180.0f) RotationY += 360.0f;
    if (RotationY > 180.0f) RotationY -= 360.0f;
    RotationX = engine::Clamp(RotationX, -85.0f, 85.0f);
}

void InputManager::SetLookAt(const engine::Vec3& lookAt, bool /*immd*/) {
    const engine::Vec3 e = LookAngles(lookAt);
    RotationX = e.x;
    RotationY = e.y;
    ClampAngle();
    aimQuaternion = engine::Quat::Euler(RotationX, RotationY, 0.0f);
    m_hasAim = true;
    if (engine::Node* root = m_cameraRoot.Get()) root->SetRotation(aimQuaternion);
    if (!m_isPhone) Cameras().SetAngles(RotationX, RotationY);
}

engine::Vec3 InputManager::LookAngles(const engine::Vec3& p) {
    engine::Node* node = m_transLookAt.Get();
    if (!node) return engine::Quat::LookRotation(p).EulerAngles();
    node->LookAt(p);
    return node->EulerAngles();
}

engine::Vec3 InputManager::CastScreenPoint(engine::Vec2 screen) const {
    engine::Camera* camera = m_camera.Get();
    if (!camera) return engine::Vec3{};
    if (engine::Engine* engine = engine::Engine::Current()) {
        // The casts use the screen the touches come from.
        const engine::Platform& platform = engine->GetPlatform();
        const engine::Vec2 size{static_cast<float>(platform.ScreenWidth()), static_cast<float>(platform.ScreenHeight())};
        if (size.x > 0 && size.y > 0 && !(camera->PixelSize() == size)) camera->SetPixelSize(size);
    }
    return camera->ScreenToWorldPoint(
        engine::Vec3{screen.x, screen.y, Global::CameraDistance + Global::SphereRadius});
}
