/*
 * Keeps an orientation estimate by integrating the gyroscope and pulling the result towards what
 * the other sensors read. Each Update normalises its readings, derives a unit corrective step from
 * the mismatch between the estimate and those readings, and hands it to Integrate, which alone
 * writes Quaternion. The estimate carries over from call to call, so SamplePeriod must match the
 * time between samples.
 */
#include "view/MadgwickAHRS.h"

#include <cmath>

namespace AHRS {

namespace {

// Normalises (a, b, c) in place; false (and unchanged) when it has no length.
bool Normalise3(float& a, float& b, float& c) {
    const float norm = std::sqrt(a * a + b * b + c * c);
    // A NaN or infinite component, or squares that overflow, make the norm non-finite and are
    // refused like a zero vector.
    if (norm == 0.0f || !std::isfinite(norm)) return false;
    a /= norm;
    b /= norm;
    c /= norm;
    return true;
}

// Normalises the corrective step; a step of zero length becomes zero (no correction this step).
void NormaliseStep(float& s1, float& s2, float& s3, float& s4) {
    const float norm = std::sqrt(s1 * s1 + s2 * s2 + s3 * s3 + s4 * s4);
    if (norm == 0.0f || !std::isfinite(norm)) {
        s1 = s2 = s3 = s4 = 0.0f;
        return;
    }
    s1 /= norm;
    s2 /= norm;
    s3 /= norm;
    s4 /= norm;
}

}  // namespace

void MadgwickAHRS::Update(float gx, float gy, float gz, float ax, float ay, float az, float mx, float my, float mz) {
    const float q1 = Quaternion[0], q2 = Quaternion[1], q3 = Quaternion[2], q4 = Quaternion[3];
    // A refused reading returns before Integrate, so this sample's gyroscope turn is not applied
    // either.
    if (!Normalise3(ax, ay, az)) return;
    if (!Normalise3(mx, my, mz)) return;

    // Reference direction of the Earth's field: the reading turned into the earth frame, its
    // horizontal part folded onto x. Bx and Bz are the plain lengths, used with the factors below.
    const float hx = mx * (q1 * q1 + q2 * q2 - q3 * q3 - q4 * q4) + 2 * my * (q2 * q3 - q1 * q4) +
                     2 * mz * (q1 * q3 + q2 * q4);
    const float hy = 2 * mx * (q1 * q4 + q2 * q3) + my * (q1 * q1 - q2 * q2 + q3 * q3 - q4 * q4) +
                     2 * mz * (q3 * q4 - q1 * q2);
    const float bx = std::sqrt(hx * hx + hy * hy);
    const float bz = 2 * mx * (q2 * q4 - q1 * q3) + 2 * my * (q1 * q2 + q3 * q4) +
                     mz * (q1 * q1 - q2 * q2 - q3 * q3 + q4 * q4);

    // The fa values are the "up" direction predicted by the estimate minus the measured one. For
    // the identity estimate and a level reading (0, 0, 1) all three are 0.
    const float fa1 = 2 * (q2 * q4 - q1 * q3) - ax;
    const float fa2 = 2 * (q1 * q2 + q3 * q4) - ay;
    const float fa3 = 1 - 2 * q2 * q2 - 2 * q3 * q3 - az;
    const float fm1 = bx * (0.5f - q3 * q3 - q4 * q4) + bz * (q2 * q4 - q1 * q3) - mx;
    const float fm2 = bx * (q2 * q3 - q1 * q4) + bz * (q1 * q2 + q3 * q4) - my;
    const float fm3 = bx * (q1 * q3 + q2 * q4) + bz * (0.5f - q2 * q2 - q3 * q3) - mz;

    // Each s sums the residuals times their partial derivatives by one quaternion component, with
    // bx and bz held fixed. fa3 does not contain q1 or q4, so s1 and s4 have no term for it.
    float s1 = -2 * q3 * fa1 + 2 * q2 * fa2 - bz * q3 * fm1 + (bz * q2 - bx * q4) * fm2 + bx * q3 * fm3;
    float s2 = 2 * q4 * fa1 + 2 * q1 * fa2 - 4 * q2 * fa3 + bz * q4 * fm1 + (bx * q3 + bz * q1) * fm2 +
               (bx * q4 - 2 * bz * q2) * fm3;
    float s3 = -2 * q1 * fa1 + 2 * q4 * fa2 - 4 * q3 * fa3 - (2 * bx * q3 + bz * q1) * fm1 +
               (bx * q2 + bz * q4) * fm2 + (bx * q1 - 2 * bz * q3) * fm3;
    float s4 = 2 * q2 * fa1 + 2 * q3 * fa2 + (bz * q2 - 2 * bx * q4) * fm1 + (bz * q3 - bx * q1) * fm2 + bx * q2 * fm3;
    NormaliseStep(s1, s2, s3, s4);
    Integrate(gx, gy, gz, s1, s2, s3, s4);
}

void MadgwickAHRS::Update(float gx, float gy, float gz, float ax, float ay, float az) {
    const float q1 = Quaternion[0], q2 = Quaternion[1], q3 = Quaternion[2], q4 = Quaternion[3];
    if (!Normalise3(ax, ay, az)) return;

    // The accelerometer terms of the other form, multiplied out: in s1 the products -4·q2·q3·q4
    // and +4·q2·q3·q4 cancel. Gravity says nothing about heading, so turning about the vertical
    // rests on the gyroscope alone.
    float s1 = 4 * q1 * q3 * q3 + 2 * q3 * ax + 4 * q1 * q2 * q2 - 2 * q2 * ay;
    float s2 = 4 * q2 * q4 * q4 - 2 * q4 * ax + 4 * q1 * q1 * q2 - 2 * q1 * ay - 4 * q2 + 8 * q2 * q2 * q2 +
               8 * q2 * q3 * q3 + 4 * q2 * az;
    float s3 = 4 * q1 * q1 * q3 + 2 * q1 * ax + 4 * q3 * q4 * q4 - 2 * q4 * ay - 4 * q3 + 8 * q3 * q2 * q2 +
               8 * q3 * q3 * q3 + 4 * q3 * az;
    float s4 = 4 * q2 * q2 * q4 - 2 * q2 * ax + 4 * q3 * q3 * q4 - 2 * q3 * ay;
    NormaliseStep(s1, s2, s3, s4);
    Integrate(gx, gy, gz, s1, s2, s3, s4);
}

void MadgwickAHRS::Integrate(float gx, float gy, float gz, float s1, float s2, float s3, float s4) {
    float q1 = Quaternion[0], q2 = Quaternion[1], q3 = Quaternion[2], q4 = Quaternion[3];
    // Half the quaternion product of the estimate and the rates, minus the correction. From
    // identity with gz = 1, no correction and a period of 0.01, q4 becomes 0.005, the half angle
    // of a 0.01 radian turn. As s has unit length or is zero, a correction moves the estimate by
    // Beta × SamplePeriod however large the error is.
    const float qDot1 = 0.5f * (-q2 * gx - q3 * gy - q4 * gz) - Beta * s1;
    const float qDot2 = 0.5f * (q1 * gx + q3 * gz - q4 * gy) - Beta * s2;
    const float qDot3 = 0.5f * (q1 * gy - q2 * gz + q4 * gx) - Beta * s3;
    const float qDot4 = 0.5f * (q1 * gz + q2 * gy - q3 * gx) - Beta * s4;
    // The four rates are computed before this point because each reads the old components.
    q1 += qDot1 * SamplePeriod;
    q2 += qDot2 * SamplePeriod;
    q3 += qDot3 * SamplePeriod;
    q4 += qDot4 * SamplePeriod;
    const float norm = std::sqrt(q1 * q1 + q2 * q2 + q3 * q3 + q4 * q4);
    // A non-finite gyroscope reading would poison the estimate for good: keep the last one.
    if (norm == 0.0f || !std::isfinite(norm)) return;
    Quaternion[0] = q1 / norm;
    Quaternion[1] = q2 / norm;
    Quaternion[2] = q3 / norm;
    Quaternion[3] = q4 / norm;
}

}  // namespace AHRS
