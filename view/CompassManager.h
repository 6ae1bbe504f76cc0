// Compass mode: the view follows the phone. The compass panel switches the mode; while it is on,
// every frame the camera root ("CameraRoot") turns towards the device attitude as a scene rotation,
// and touch turning is suspended (the pinch still zooms).
//
// The attitude: on Android (and in a browser, whose orientation events follow the same convention)
// the platform's gyroscope attitude a = (x, y, z, w), a right-handed device attitude, becomes
// Euler(90, 0, 0) × (−a.x, −a.y, a.z, a.w) (the bracket applied first). On iOS it is estimated from
// the raw sensors by GyroAttitude. Elsewhere there is none: identity.
//
// A live source: compass mode is only worth switching on while something moves the view. The
// manager watches the platform's readings (the attitude on Android and in a browser, the rotation
// rate on iOS) and calls the source live while one arrived within the last kLiveSeconds of real
// time. Without a live source the mode cannot start (the panel says so), and a source that falls
// silent while the mode is on ends it (SourceLost is called) so that touch turns the view again.
//
// Angles in degrees, the scene frame left-handed (+y up, +z north, +x east).
#pragma once

#include <functional>

#include "core/Singleton.h"
#include "engine/device/RuntimePlatform.h"
#include "engine/math/Quat.h"

namespace engine {
class Node;
class Sensors;
}  // namespace engine

class CompassManager : public Singleton<CompassManager> {
public:
    // How long a source stays live after its last reading, seconds of real time.
    static constexpr double kLiveSeconds = 1.0;

    // Public so that tests can make instances of their own; the app uses singleton().
    CompassManager() = default;

    // Compass mode is on. Written by the compass panel; read by the input manager.
    bool CompassState = false;
    // Called when the mode ends because the source fell silent (the compass panel installs it).
    std::function<void()> SourceLost;

    // Start-up: enables the magnetometer and the gyroscope (they stay enabled).
    void Start();
    // Every frame, after the view-change pass: keeps track of the source, then, while the mode is
    // on and the platform has an attitude, turns the camera root towards GetAttitude() by
    // slerp(rotation, q, max(angle × dt / 3, 2 × dt)), angle the degrees between q's forward and the
    // root's.
    void Update();
    // The same with everything given (tests, the benchmark): `root` may be null.
    void UpdateWith(engine::RuntimePlatform platform, engine::Sensors& sensors, double realtimeSeconds,
                    float dtSeconds, engine::Node* root);

    // The device attitude as a scene rotation on the running engine's platform.
    engine::Quat GetAttitude();
    engine::Quat GetAttitudeWith(engine::RuntimePlatform platform, engine::Sensors& sensors, float dtSeconds);
    // Euler(90, 0, 0): carries the device frame of Android's attitude into the scene.
    static engine::Quat GetGyroRotation();
    // The Android conversion above for the platform's attitude `a`.
    static engine::Quat FromDeviceAttitude(const engine::Quat& a);
    // One camera-root step of Update: slerp(current, target, max(angle × dt / 3, 2 × dt)).
    static engine::Quat FollowStep(const engine::Quat& current, const engine::Quat& target, float dtSeconds);

    // Whether the platform can give an attitude at all (Android, iOS, a browser).
    static bool HasAttitudePath(engine::RuntimePlatform platform);
    // Whether a reading arrived within kLiveSeconds (as of the last Update).
    bool IsSourceLive() const { return m_live; }

private:
    // The attitude without advancing the iOS filter (for the dump).
    static engine::Quat PeekAttitude(engine::RuntimePlatform platform, const engine::Sensors& sensors);
    void Track(engine::RuntimePlatform platform, const engine::Sensors& sensors, double realtimeSeconds);

    long long m_lastReadings = 0;
    double m_lastReadingSeconds = 0;
    bool m_seenReading = false;
    bool m_live = false;
};
