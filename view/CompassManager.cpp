/*
 * Turns the camera root after the device attitude while compass mode is on, and ends the mode when
 * the readings stop. Each frame Update gathers the running engine's platform, sensors and clock
 * and passes them to UpdateWith, which first judges the source in Track, then fetches the attitude
 * and takes one FollowStep. Android and browser attitudes are converted directly from the sensor
 * value, while the iOS one comes from GyroAttitude, whose filter state is shared and advances with
 * each fetch.
 */
#include "view/CompassManager.h"

#include <algorithm>

#include "core/Global.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/device/Sensors.h"
#include "engine/log/Log.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Node.h"
#include "view/GyroAttitude.h"

namespace {

// The reading count that says the platform's attitude source is alive.
long long Readings(engine::RuntimePlatform platform, const engine::Sensors& sensors) {
    return platform == engine::RuntimePlatform::iOS ? sensors.RotationRateReadings() : sensors.AttitudeReadings();
}

nlohmann::json QuatJson(const engine::Quat& q) { return nlohmann::json::array({q.x, q.y, q.z, q.w}); }

}  // namespace

void CompassManager::Start() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("compass", "CompassManager.Start needs a running engine; the sensors stay off");
        return;
    }
    engine::Sensors& sensors = engine->GetPlatform().GetSensors();
    sensors.SetCompassEnabled(true);
    sensors.SetGyroEnabled(true);
    // The section's callback holds `this` for as long as it stays registered, so only the
    // singleton adds it, not instances made by tests.
    if (this == &singleton()) {
        engine::AutomationDump::AddSection("compass", [this] {
            engine::Engine* e = engine::Engine::Current();
            nlohmann::json j{{"CompassState", CompassState}, {"sourceLive", m_live}};
            if (e) j["attitude"] = QuatJson(PeekAttitude(e->GetPlatform().Identity(), e->GetPlatform().GetSensors()));
            return j;
        });
    }
}

bool CompassManager::HasAttitudePath(engine::RuntimePlatform platform) {
    return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::iOS ||
           platform == engine::RuntimePlatform::Web;
}

void CompassManager::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    engine::Platform& platform = engine->GetPlatform();
    UpdateWith(platform.Identity(), platform.GetSensors(), engine::Time::RealtimeSinceStartup(),
               engine::Time::DeltaTime(), Global::GetCameraRoot());
}

void CompassManager::Track(engine::RuntimePlatform platform, const engine::Sensors& sensors, double realtimeSeconds) {
    // A platform without an attitude path counts as 0 readings, so it is never live.
    const long long readings = HasAttitudePath(platform) ? Readings(platform, sensors) : 0;
    // Any change of the count is taken as news, not just a rise. A count that falls back to 0
    // clears m_seenReading, so the source is not live until a new reading comes.
    if (readings != m_lastReadings) {
        m_lastReadings = readings;
        m_lastReadingSeconds = realtimeSeconds;
        m_seenReading = readings > 0;
    }
    // With the last change at 12.0 s the source is still live at 13.0 s and no longer at 13.1 s.
    // Before the first reading m_seenReading keeps it from being live, whatever the clock says.
    m_live = m_seenReading && realtimeSeconds - m_lastReadingSeconds <= kLiveSeconds;
}

void CompassManager::UpdateWith(engine::RuntimePlatform platform, engine::Sensors& sensors, double realtimeSeconds,
                                float dtSeconds, engine::Node* root) {
    // Runs even with the mode off, so that IsSourceLive is up to date when the mode is about to be
    // switched on.
    Track(platform, sensors, realtimeSeconds);
    if (!CompassState) return;
    if (!m_live) {
        // Nothing moves the view any more: end the mode rather than show it on over a frozen sky.
        CompassState = false;
        engine::Log::Warning("compass", "the orientation sensor has gone silent; compass mode is off");
        // CompassState is already false here, so the callback sees the mode as ended, and the next
        // frame returns early instead of reporting the loss again.
        if (SourceLost) SourceLost();
        return;
    }
    if (!HasAttitudePath(platform) || !root) return;
    const engine::Quat q = GetAttitudeWith(platform, sensors, dtSeconds);
    root->SetLocalRotation(FollowStep(root->LocalRotation(), q, dtSeconds));
}

engine::Quat CompassManager::FollowStep(const engine::Quat& current, const engine::Quat& target, float dtSeconds) {
    const engine::Vec3 forward = engine::Vec3::Forward();
    // Only the forward directions are compared, so a pure roll about the view axis gives 0 degrees
    // and is followed at the minimum rate. At 60 fps an error of 90 degrees gives 90 / 60 / 3 =
    // 0.5, half the way in one frame; below 6 degrees the minimum of 2 / 60, about 0.033, takes
    // over.
    const float angle = engine::Angle(target * forward, current * forward);
    // The catch-up rate grows with the error; Slerp takes the short arc and clamps at 1, so a half
    // turn is followed quickly and without overshoot.
    return engine::Slerp(current, target, std::max(angle * dtSeconds / 3.0f, 2.0f * dtSeconds));
}

engine::Quat CompassManager::GetAttitude() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return engine::Quat::Identity();
    return GetAttitudeWith(engine->GetPlatform().Identity(), engine->GetPlatform().GetSensors(),
                           engine::Time::DeltaTime());
}

engine::Quat CompassManager::GetAttitudeWith(engine::RuntimePlatform platform, engine::Sensors& sensors,
                                             float dtSeconds) {
    switch (platform) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::Web:
            return FromDeviceAttitude(sensors.Attitude());
        case engine::RuntimePlatform::iOS:
            // This advances the filter by dtSeconds, so a second call in the same frame would
            // count that time twice; PeekAttitude is there for reading without a step.
            GyroAttitude::singleton().UpdateWith(sensors, dtSeconds);
            return GyroAttitude::result.value_or(engine::Quat::Identity());
        default:
            return engine::Quat::Identity();
    }
}

engine::Quat CompassManager::PeekAttitude(engine::RuntimePlatform platform, const engine::Sensors& sensors) {
    if (platform == engine::RuntimePlatform::iOS) return GyroAttitude::result.value_or(engine::Quat::Identity());
    return HasAttitudePath(platform) ? FromDeviceAttitude(sensors.Attitude()) : engine::Quat::Identity();
}

engine::Quat CompassManager::GetGyroRotation() { return engine::Quat::Euler(90.0f, 0.0f, 0.0f); }

engine::Quat CompassManager::FromDeviceAttitude(const engine::Quat& a) {
    // Negating x and y mirrors the rotation along z, which changes its handedness. An identity
    // reading leaves Euler(90, 0, 0) alone, which turns forward (0, 0, 1) to (0, −1, 0), straight
    // down.
    return GetGyroRotation() * engine::Quat{-a.x, -a.y, a.z, a.w};
}
