// The Madgwick filter on synthetic readings: the guards that keep the estimate unchanged (zero
// accelerometer or magnetometer) or finite (a corrective step of zero length), and convergence to a
// known attitude from static gravity and field readings.
#include "view/MadgwickAHRS.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A Hamilton quaternion (w, x, y, z) in doubles, independent of the filter's own arithmetic.
struct Q {
    double w, x, y, z;
};
Q Mul(const Q& a, const Q& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}
Q AxisAngle(double ax, double ay, double az, double deg) {
    const double n = std::sqrt(ax * ax + ay * ay + az * az);
    const double h = deg * kPi / 360.0;
    return {std::cos(h), ax / n * std::sin(h), ay / n * std::sin(h), az / n * std::sin(h)};
}
// An earth-frame vector seen in the sensor frame of the attitude q: q* v q.
std::array<double, 3> ToSensor(const Q& q, double x, double y, double z) {
    const Q c{q.w, -q.x, -q.y, -q.z};
    const Q r = Mul(Mul(c, Q{0, x, y, z}), q);
    return {r.x, r.y, r.z};
}
double AngleDeg(const float e[4], const Q& t) {
    const double d = std::fabs(e[0] * t.w + e[1] * t.x + e[2] * t.y + e[3] * t.z);
    return 2.0 * std::acos(std::min(1.0, d)) * 180.0 / kPi;
}

// Static readings of a device at rest with attitude `truth`: gravity up (0, 0, 1) and a field of 48
// µT dipping 60° below magnetic north (+x), both in the sensor frame.
struct Readings {
    std::array<double, 3> a, m;
};
Readings AtRest(const Q& truth) {
    const double dip = 60.0 * kPi / 180.0;
    return {ToSensor(truth, 0, 0, 9.81), ToSensor(truth, 48 * std::cos(dip), 0, -48 * std::sin(dip))};
}

TEST(MadgwickAHRSTest, CreationSetsThePeriodAndTheGain) {
    const AHRS::MadgwickAHRS a(0.33f);
    EXPECT_FLOAT_EQ(a.SamplePeriod, 0.33f);
    EXPECT_FLOAT_EQ(a.Beta, 1.0f);
    const AHRS::MadgwickAHRS b(0.01f, 0.1f);
    EXPECT_FLOAT_EQ(b.Beta, 0.1f);
    EXPECT_EQ(a.Quaternion[0], 1.0f);
    EXPECT_EQ(a.Quaternion[1] + a.Quaternion[2] + a.Quaternion[3], 0.0f);
}

TEST(MadgwickAHRSTest, AZeroAccelerometerOrMagnetometerLeavesTheEstimateUnchanged) {
    AHRS::MadgwickAHRS f(0.02f);
    const Readings r = AtRest(AxisAngle(1, 2, 3, 40));
    for (int i = 0; i < 50; ++i) f.Update(0.1f, 0.2f, 0.3f, r.a[0], r.a[1], r.a[2], r.m[0], r.m[1], r.m[2]);
    const std::array<float, 4> before{f.Quaternion[0], f.Quaternion[1], f.Quaternion[2], f.Quaternion[3]};
    // With a rotation rate given, any step that ran would move the estimate.
    f.Update(0.5f, 0.5f, 0.5f, 0, 0, 0, r.m[0], r.m[1], r.m[2]);
    f.Update(0.5f, 0.5f, 0.5f, r.a[0], r.a[1], r.a[2], 0, 0, 0);
    f.Update(0.5f, 0.5f, 0.5f, 0, 0, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f.Quaternion[k], before[k]) << "component " << k;
}

TEST(MadgwickAHRSTest, AnEstimateThatFitsExactlyStaysFiniteAndStillIntegratesTheGyroscope) {
    // At the identity, gravity (0, 0, 1) and a field along +x give a corrective step of length 0 in
    // both forms; dividing by it made the estimate NaN for the rest of the run.
    AHRS::MadgwickAHRS marg(0.01f);
    marg.Update(0, 0, 0, 0, 0, 1, 1, 0, 0);
    AHRS::MadgwickAHRS imu(0.01f);
    imu.Update(0, 0, 0, 0, 0, 1);
    for (const AHRS::MadgwickAHRS* f : {&marg, &imu}) {
        EXPECT_FLOAT_EQ(f->Quaternion[0], 1.0f);
        EXPECT_FLOAT_EQ(f->Quaternion[3], 0.0f);
    }
    // The next step turns about z by the rate given (1 rad/s for 0.01 s: half-angle 0.005).
    marg.Update(0, 0, 1, 0, 0, 1, 1, 0, 0);
    EXPECT_TRUE(std::isfinite(marg.Quaternion[0]));
    EXPECT_NEAR(marg.Quaternion[3], 0.005f, 1e-4f);
}

TEST(MadgwickAHRSTest, StaticReadingsConvergeToTheKnownAttitude) {
    struct Case {
        const char* name;
        Q truth;
    };
    const Case cases[] = {
        {"identity", AxisAngle(0, 0, 1, 0)},
        {"heading 90", AxisAngle(0, 0, 1, 90)},
        {"heading -135", AxisAngle(0, 0, 1, -135)},
        {"pitched 30", AxisAngle(0, 1, 0, 30)},
        {"rolled 60 heading 120", Mul(AxisAngle(0, 0, 1, 120), AxisAngle(1, 0, 0, 60))},
        {"upright", AxisAngle(1, 0, 0, 90)},
        {"nearly upside down", AxisAngle(1, 0.2, 0, 170)},
    };
    for (const Case& c : cases) {
        const Readings r = AtRest(c.truth);
        AHRS::MadgwickAHRS marg(0.01f);
        for (int i = 0; i < 3000; ++i) marg.Update(0, 0, 0, r.a[0], r.a[1], r.a[2], r.m[0], r.m[1], r.m[2]);
        // The normalised step keeps moving by Beta × period (0.57°) around the answer.
        EXPECT_LT(AngleDeg(marg.Quaternion, c.truth), 1.5) << c.name;
    }
}

TEST(MadgwickAHRSTest, WithoutMagnetometerTheTiltConvergesAndTheHeadingIsFree) {
    // Gravity alone fixes the tilt: the estimate's predicted gravity matches the reading.
    const Q truth = Mul(AxisAngle(0, 0, 1, 70), AxisAngle(1, 1, 0, 50));
    const Readings r = AtRest(truth);
    AHRS::MadgwickAHRS imu(0.01f);
    for (int i = 0; i < 3000; ++i) imu.Update(0, 0, 0, r.a[0], r.a[1], r.a[2]);
    const Q e{imu.Quaternion[0], imu.Quaternion[1], imu.Quaternion[2], imu.Quaternion[3]};
    const auto predicted = ToSensor(e, 0, 0, 1);
    const double norm = std::sqrt(r.a[0] * r.a[0] + r.a[1] * r.a[1] + r.a[2] * r.a[2]);
    const double dot = (predicted[0] * r.a[0] + predicted[1] * r.a[1] + predicted[2] * r.a[2]) / norm;
    EXPECT_GT(dot, std::cos(1.5 * kPi / 180.0));
}

TEST(MadgwickAHRSTest, ARotationRateIsIntegrated) {
    // A quarter turn about z in one second, in 100 steps, with gravity agreeing all the way.
    AHRS::MadgwickAHRS f(0.01f);
    for (int i = 0; i < 100; ++i) f.Update(0, 0, static_cast<float>(kPi / 2), 0, 0, 1);
    EXPECT_LT(AngleDeg(f.Quaternion, AxisAngle(0, 0, 1, 90)), 0.5);
}

}  // namespace
