// The camera root ("CameraRoot") and the desktop turning: the mouse's pan and tilt accumulate into
// panAngle (yaw) and tiltAngle (pitch, positive looks down), and the camera root turns towards the
// rotation of those Euler angles.
//
// Angles are degrees; the rotation is Euler (tiltAngle, panAngle, 0) in the scene frame (left-handed,
// +y up, +z forward, Euler z then x then y). The phone's yaw and pitch live in InputManager; this
// class never reads them, except that SetAngles carries a SetLookAt into the desktop angles.
#pragma once

#include "core/Singleton.h"
#include "engine/math/Quat.h"
#include "engine/scene/Handle.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

class MainCameraManager : public Singleton<MainCameraManager> {
public:
    // Public so that tests can make instances of their own; the app uses singleton().
    MainCameraManager() = default;

    // Takes the camera root from `scene` (the running engine's scene when null) and its rotation as
    // targetRot. Logs an error and leaves the manager idle when there is no "CameraRoot".
    void Start(engine::Scene* scene = nullptr);
    // Called every frame after InputManager.Update; nothing to do.
    void Update() {}

    // Desktop turning by `pan` and `tilt` units of turning input: panAngle += turnSpeed × pan,
    // tiltAngle = clamp(tiltAngle − turnSpeed × tilt, −tiltMin, tiltMax), then the camera root turns
    // to targetRot at once (turnSmoothing ≤ 0 or Global::StarInfoMode) or by a slerp of
    // turnSmoothing × `dtSeconds`.
    void GetRotationMovement(float pan, float tilt, float dtSeconds);

    // Sets the accumulated angles (degrees; tilt clamped like a drag) and targetRot, so that the next
    // drag continues from this orientation. The camera root is not touched.
    void SetAngles(float tiltDeg, float panDeg);

    // The camera root, or null before Start or once it is gone.
    engine::Node* transform() const { return m_transform.Get(); }

    float turnSpeed = 3.0f;
    float turnSmoothing = 4.0f;
    float panAngle = 0.0f;
    float tiltAngle = 0.0f;
    float tiltMax = 85.0f;
    float tiltMin = 85.0f;
    engine::Quat targetRot;

private:
    engine::NodeHandle m_transform;
};
