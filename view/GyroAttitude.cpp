/*
 * Fuses gyroscope, accelerometer and magnetometer readings into a smoothed scene attitude.
 * UpdateWith takes one filter step through CaculateAttitudeWith and blends the outcome into
 * result, which CompassManager reads. The filter and result are static, so all instances share
 * them and each step moves the common state on.
 */
#include "view/GyroAttitude.h"

#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/device/Sensors.h"

void GyroAttitude::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    UpdateWith(engine->GetPlatform().GetSensors(), engine::Time::DeltaTime());
}

void GyroAttitude::UpdateWith(engine::Sensors& sensors, float dtSeconds) {
    const engine::Quat attitude = CaculateAttitudeWith(sensors, dtSeconds);
    // Slerp takes the short arc, so q and −q from one step to the next never spin the view round.
    result = result ? engine::Slerp(*result, attitude, 2.0f * dtSeconds) : attitude;
}

engine::Quat GyroAttitude::CaculateAttitude() {
    engine::Engine* engine = engine::Engine::Current();
    // Without an engine there are no readings, so the filter's last quaternion is placed without a
    // step.
    if (!engine) return ToSceneAttitude(AHRS.Quaternion);
    return CaculateAttitudeWith(engine->GetPlatform().GetSensors(), engine::Time::DeltaTime());
}

engine::Quat GyroAttitude::CaculateAttitudeWith(engine::Sensors& sensors, float dtSeconds) {
    sensors.SetUpdateInterval(dtSeconds);
    const engine::Vec3 a = sensors.Acceleration();
    const engine::Vec3 g = sensors.RotationRateUnbiased();
    const engine::Vec3 m = sensors.RawMagnetometer();
    // Must precede the filter's Update, which integrates the rotation rate over this period.
    AHRS.SamplePeriod = dtSeconds;
    AHRS.Update(g.x, g.y, g.z, a.x, a.y, a.z, m.x, m.y, m.z);
    return ToSceneAttitude(AHRS.Quaternion);
}

engine::Quat GyroAttitude::ToSceneAttitude(const float q[4]) {
    // A filter quaternion of (1, 0, 0, 0) becomes (0, 0, 1, 0), a half turn about z, before the
    // offset.
    engine::Quat r{q[2], -q[1], q[0], q[3]};
    r = r * engine::Quat::Euler(offsetVector);
    return r.Inverse();
}

void GyroAttitude::Reset() {
    AHRS = ::AHRS::MadgwickAHRS(0.33f, 1.0f);
    // If kept, the old result would be blended into the fresh filter's first attitude.
    result.reset();
}
