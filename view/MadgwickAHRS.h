// Madgwick's gradient-descent orientation filter (S. Madgwick, "An efficient orientation filter for
// inertial and inertial/magnetic sensor arrays", 2010), in its MARG form (gyroscope, accelerometer,
// magnetometer) and its IMU form (without magnetometer).
//
// Frames: the estimate q = (w, x, y, z) turns vectors of the sensor frame into the earth frame
// (v_earth = q v_sensor q*). The earth frame's z axis points up, its x axis to magnetic north in the
// horizontal plane. At rest the accelerometer reads the direction of "up" in the sensor frame,
// R(q)ᵀ (0, 0, 1). Rotation rates are radians per second about the sensor's axes; the accelerometer
// and magnetometer are normalised here, so their units do not matter.
//
// Depends on nothing but the standard library.
#pragma once

namespace AHRS {

class MadgwickAHRS {
public:
    explicit MadgwickAHRS(float samplePeriod) : SamplePeriod(samplePeriod) {}
    MadgwickAHRS(float samplePeriod, float beta) : SamplePeriod(samplePeriod), Beta(beta) {}

    // Integration step of the next update, seconds.
    float SamplePeriod;
    // Gain of the gradient-descent correction.
    float Beta = 1.0f;
    // The orientation estimate (w, x, y, z), unit length.
    float Quaternion[4] = {1.0f, 0.0f, 0.0f, 0.0f};

    // One step with magnetometer. A zero accelerometer or magnetometer reading leaves the estimate
    // unchanged. When the corrective step has zero length (the estimate already fits the readings
    // exactly) only the gyroscope is integrated: dividing by that length would make the estimate NaN
    // for the rest of the run.
    void Update(float gx, float gy, float gz, float ax, float ay, float az, float mx, float my, float mz);
    // One step without magnetometer; the same guards.
    void Update(float gx, float gy, float gz, float ax, float ay, float az);

private:
    // q += (rate of change from the gyroscope − Beta × s) × SamplePeriod, normalised; s is the
    // normalised corrective step, or zero when it had no length.
    void Integrate(float gx, float gy, float gz, float s1, float s2, float s3, float s4);
};

}  // namespace AHRS
