// The motion sensors as the app reads them: gyroscope attitude, unbiased rotation rate, accelerometer
// and raw magnetometer, with their enable flags and update interval. The platform writes the values
// during its poll; the app reads them and switches the sensors on and off.
//
// Frames: the attitude is the device's orientation as the platform reports it (a unit quaternion; the
// app converts it into the scene frame). Rotation rate in radians per second about the device's axes,
// acceleration in units of g, the magnetic field in microtesla, all in the device's frame.
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Sensors {
public:
    // What the device has. A sensor that is not supported keeps its values at zero / identity; enabling
    // it logs a warning once.
    bool GyroSupported() const { return m_gyroSupported; }
    bool AccelerometerSupported() const { return m_accelSupported; }
    bool MagnetometerSupported() const { return m_magSupported; }

    bool GyroEnabled() const { return m_gyroEnabled; }
    void SetGyroEnabled(bool enabled);
    bool CompassEnabled() const { return m_compassEnabled; }
    void SetCompassEnabled(bool enabled);
    // Seconds between sensor updates the app asks for (default 1/60); platforms treat it as a hint.
    float UpdateInterval() const { return m_updateInterval; }
    void SetUpdateInterval(float seconds) { m_updateInterval = seconds > 0 ? seconds : m_updateInterval; }

    Quat Attitude() const { return m_attitude; }
    // How many attitude readings, and how many rotation-rate readings, the platform has reported so
    // far. A reader that sees a count stand still for a while knows the sensor has gone silent (a
    // device without one never counts at all).
    long long AttitudeReadings() const { return m_attitudeReadings; }
    long long RotationRateReadings() const { return m_rateReadings; }
    Vec3 RotationRateUnbiased() const { return m_rotationRateUnbiased; }
    Vec3 Acceleration() const { return m_acceleration; }
    Vec3 RawMagnetometer() const { return m_rawMagnetometer; }

    // Where a tap asks for the motion sensors: the compass's button, in screen pixels (origin
    // bottom-left), written by the app while it shows. A browser that needs the user's leave (iOS)
    // may ask only inside the DOM handler of that very tap, before the app has seen it, so the
    // platform must know the place beforehand. Zero size: nowhere.
    struct Area {
        float x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Area&) const = default;
    };
    void SetPermissionArea(const Area& area) { m_permissionArea = area; }
    const Area& PermissionArea() const { return m_permissionArea; }

    // Platform side.
    void SetSupported(bool gyro, bool accelerometer, bool magnetometer) {
        m_gyroSupported = gyro;
        m_accelSupported = accelerometer;
        m_magSupported = magnetometer;
    }
    // Each call is one reading.
    void SetAttitude(const Quat& q) {
        m_attitude = q;
        ++m_attitudeReadings;
    }
    void SetRotationRateUnbiased(const Vec3& v) {
        m_rotationRateUnbiased = v;
        ++m_rateReadings;
    }
    void SetAcceleration(const Vec3& v) { m_acceleration = v; }
    void SetRawMagnetometer(const Vec3& v) { m_rawMagnetometer = v; }

private:
    bool m_gyroSupported = false;
    bool m_accelSupported = false;
    bool m_magSupported = false;
    bool m_gyroEnabled = false;
    bool m_compassEnabled = false;
    bool m_warned = false;
    float m_updateInterval = 1.0f / 60.0f;
    Quat m_attitude = Quat::Identity();
    Vec3 m_rotationRateUnbiased;
    Vec3 m_acceleration;
    Vec3 m_rawMagnetometer;
    Area m_permissionArea;
    long long m_attitudeReadings = 0;
    long long m_rateReadings = 0;
};

}  // namespace engine
