// Touch and mouse turning and zooming of the view, and the view angle that other parts read and set.
//
// Phone path (platform Android or iOS): two fingers pinch the target field of view `fieldOfView`
// (spreading narrows it), one or more fingers dragged over the sky background turn the target
// orientation `aimQuaternion`; the camera root slerps to the aim at 5 × dt per frame and the main
// camera's field of view follows the target at 10 × dt. Desktop path (every other platform): the right
// mouse button, or a left-button drag that starts on the sky background, turns the view through
// MainCameraManager; the wheel over the sky background sets `scaleValue` within 1 .. 120, smoothed
// into the camera the same way. With the compass mode on the view is not turned by input; the phone's pinch still zooms.
//
// Units: fields of view are the main camera's vertical field of view in degrees; screen points are
// pixels from the bottom-left corner; RotationX is the pitch in degrees (positive looks down), kept
// within −85 .. 85, RotationY the yaw in degrees within −180 .. 180; aimQuaternion is the rotation of
// Euler (RotationX, RotationY, 0) in the scene frame (left-handed, +y up, +z forward).
//
// Casting a screen point: the scene point the main camera sees at that pixel at the depth
// Global::CameraDistance + Global::SphereRadius. The look angles of a point are the Euler angles (each
// 0 .. 360) of the node "TransLookAt", standing at the origin, turned to look at it.
#pragma once

#include <functional>

#include "core/Singleton.h"
#include "engine/device/RuntimePlatform.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Handle.h"

namespace engine {
class Camera;
class Input;
class Node;
class Scene;
}  // namespace engine

class InputManager : public Singleton<InputManager> {
public:
    static constexpr float viewMin = 0.05f;
    static constexpr float viewMax = 120.0f;
    // The desktop wheel's bounds, degrees.
    static constexpr float kWheelViewMin = 1.0f;
    static constexpr float kWheelViewMax = 120.0f;
    // The wheel's zoom per notch is the view's per-frame step taken at the app's 30 frames a second
    // (1.67 degrees a notch), whatever the frame rate; the smoothing towards it runs per second.
    static constexpr float kWheelSecondsPerNotch = 1.0f / 30.0f;

    // Public so that tests can make instances of their own; the app uses singleton().
    InputManager() = default;

    // Creates the node "TransLookAt" at the scene origin and finds the camera root and the main
    // camera in `scene` (the running engine's scene when null). Missing nodes are logged; the
    // manager then does what it can (no turning without a camera root, no zoom without a camera).
    void Start(engine::Scene* scene = nullptr);
    // One frame of input on the running engine (its input, platform identity, Time::DeltaTime).
    void Update();
    // The same with everything given: the frame's input, the platform identity and dt in seconds.
    void UpdateWith(const engine::Input& input, engine::RuntimePlatform platform, float dtSeconds);

    // The main camera's current (smoothed) field of view in degrees; before there is a camera, the
    // smoothed value of the path last run.
    float GetView() const;
    // Sets both targets (fieldOfView and scaleValue) to `view` degrees, unclamped here.
    void SetView(float view);
    // Zoom in: fieldOfView × 0.5, clamped to viewMin .. viewMax; on the desktop scaleValue × 0.5 as
    // well, clamped to the wheel's 1 .. 120.
    void SetViewAdd();
    // Zoom out: the same with × 2.
    void SetViewMinus();
    // Turns the view towards the scene point `lookAt`: RotationX/RotationY from its look angles,
    // normalised, and the aim. The camera root turns at once on every platform (the desktop's mouse
    // path never reads the aim, so a later turn would be lost there); on the desktop the new
    // orientation is also carried into MainCameraManager's angles so the next drag continues from it.
    // `immd` is kept for the callers: the turn is immediate either way.
    void SetLookAt(const engine::Vec3& lookAt, bool immd);

    // ClampAngle: each of RotationX, RotationY by one step of ±360 into −180 .. 180, then RotationX
    // clamped to −85 .. 85.
    void ClampAngle();

    // Where the compass mode is read from (the compass manager sets it when it starts); unset reads
    // as off.
    std::function<bool()> CompassStateSource;
    // Whether the pointer is over the sky background; unset reads DlgBG's PointerState.
    std::function<bool()> PointerOverBackgroundSource;
    // The desktop turning; unset uses MainCameraManager::singleton().
    class MainCameraManager* cameraManager = nullptr;

    bool HasAim() const { return m_hasAim; }
    engine::Node* TransLookAt() const { return m_transLookAt.Get(); }
    engine::Node* CameraRoot() const { return m_cameraRoot.Get(); }
    engine::Camera* MainCamera() const;

    // The look angles (Euler x = pitch, y = yaw, each 0 .. 360) of the scene point `p`.
    engine::Vec3 LookAngles(const engine::Vec3& p);
    // The cast of the screen point `screen` (pixels, bottom-left origin); the origin without a camera.
    engine::Vec3 CastScreenPoint(engine::Vec2 screen) const;

    float scaleValue = 60.0f;
    float scaleValueLerp = 60.0f;
    float scaleDistance = 0.0f;
    float scaleResultPre = 1.0f;
    float scaleResult = 1.0f;
    float fieldOfView = 60.0f;
    float scaleResultLerp = 1.0f;
    float RotationX = 0.0f;
    float RotationY = 0.0f;
    engine::Quat aimQuaternion;

private:
    void Pinch(const engine::Input& input, float dt);
    void Drag(const engine::Input& input, float dt);
    void Mouse(const engine::Input& input, float dt);
    bool CompassOn() const;
    bool PointerOverBackground() const;
    MainCameraManager& Cameras() const;
    void ApplyFieldOfView(float fovDeg);
    void ScaleView(float factor);

    engine::NodeHandle m_transLookAt;
    engine::NodeHandle m_cameraRoot;
    engine::ComponentHandle<engine::Camera> m_camera;
    bool m_hasAim = false;
    bool m_isPhone = false;
    // The running platform's screen takes touches (a browser on a phone): touch works as on a phone.
    bool m_touchScreen = false;
    // A left-button drag that began over the sky background turns the view until the button is up.
    bool m_leftDragTurning = false;
};
