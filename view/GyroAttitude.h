// The device attitude estimated from the raw motion sensors (the iOS path): one Madgwick filter step
// per call over the gyroscope's unbiased rate, the accelerometer and the raw magnetometer, the
// filter's quaternion placed into the scene frame, and a smoothing towards it.
//
// Placement: from the filter's (Q0, Q1, Q2, Q3) = (w, x, y, z) the scene quaternion r is
// (x = Q2, y = −Q1, z = Q0, w = Q3); r = r × Euler(offsetVector) (the offset applied first) and the
// attitude is r⁻¹. The placement and the offset were tuned together for the device's sensor frames
// and are kept as they are. Angles in degrees, the scene frame left-handed (+y up, +z north).
#pragma once

#include <optional>

#include "core/Singleton.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "view/MadgwickAHRS.h"

namespace engine {
class Sensors;
}

class GyroAttitude : public Singleton<GyroAttitude> {
public:
    // The filter, created once (sample period 0.33 s until the first step sets it, Beta 1).
    inline static ::AHRS::MadgwickAHRS AHRS{0.33f, 1.0f};
    // Euler angles of the fixed rotation applied before the inverse.
    inline static engine::Vec3 offsetVector{180.0f, 90.0f, 90.0f};
    // The smoothed attitude; unset until the first Update.
    inline static std::optional<engine::Quat> result;

    // One filter step and the smoothing on the running engine's sensors with Time::DeltaTime().
    void Update();
    // The same with the sensors and the frame's duration in seconds given: result = slerp(result,
    // attitude, 2 × dt) along the short arc, or the attitude while result is unset.
    void UpdateWith(engine::Sensors& sensors, float dtSeconds);
    // One filter step and the placement (no smoothing) on the running engine's sensors.
    engine::Quat CaculateAttitude();
    engine::Quat CaculateAttitudeWith(engine::Sensors& sensors, float dtSeconds);

    // The placement alone: the scene attitude of the filter quaternion (w, x, y, z) `q`.
    static engine::Quat ToSceneAttitude(const float q[4]);
    // A fresh filter and no result (tests; the app never resets).
    static void Reset();
};
