// The iOS attitude path from raw readings to the scene: a phone held in known poses (readings in the
// device frame as iOS reports them: x to the right edge, y to the top edge, z out of the screen; the
// accelerometer reads gravity, pointing down, in g; the field in µT, pointing north and down) ends up
// looking where the phone's back camera looks.
#include "view/GyroAttitude.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/Sensors.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace {

using engine::Vec3;

constexpr float kDeg = 3.14159265f / 180.0f;

// A device frame given by its axes in the world (east, north, up); a world vector seen in it.
struct Pose {
    Vec3 x, y, z;
    Vec3 Seen(const Vec3& w) const { return {engine::Dot(w, x), engine::Dot(w, y), engine::Dot(w, z)}; }
};

// The phone's back camera looks along −z: tilted `pitchDeg` above the horizon towards `headingDeg`
// (from north through east), its top edge up, not rolled.
Pose Held(float headingDeg, float pitchDeg) {
    const float h = headingDeg * kDeg, p = pitchDeg * kDeg;
    const Vec3 look{std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p)};
    const Vec3 right{std::cos(h), -std::sin(h), 0};
    const Vec3 z = look * -1.0f;
    return {right, engine::Cross(z, right), z};
}

// The scene direction (east +x, up +y, north +z) of a world vector (east, north, up).
Vec3 Scene(const Vec3& w) { return {w.x, w.z, w.y}; }

engine::Quat Settle(const Pose& pose) {
    GyroAttitude::Reset();
    engine::Sensors sensors;
    const float dip = 60.0f * kDeg;
    sensors.SetAcceleration(pose.Seen({0, 0, -1}));
    sensors.SetRawMagnetometer(pose.Seen({0, 45 * std::cos(dip), -45 * std::sin(dip)}));
    sensors.SetRotationRateUnbiased({0, 0, 0});
    for (int i = 0; i < 1200; ++i) GyroAttitude::singleton().UpdateWith(sensors, 1.0f / 60.0f);
    EXPECT_EQ(sensors.UpdateInterval(), 1.0f / 60.0f) << "the gyroscope's interval follows the frame";
    return *GyroAttitude::result;
}

TEST(GyroAttitudeTest, APhoneHeldUpLooksWhereItsCameraLooks) {
    struct Case {
        float heading, pitch;
    };
    for (const Case c : {Case{0, 0}, Case{90, 0}, Case{200, 0}, Case{0, 45}, Case{300, 70}, Case{45, -30}}) {
        const engine::Quat q = Settle(Held(c.heading, c.pitch));
        const Pose pose = Held(c.heading, c.pitch);
        EXPECT_LT(engine::Angle(q * Vec3::Forward(), Scene(pose.z * -1.0f)), 2.0f)
            << "heading " << c.heading << ", pitch " << c.pitch;
        EXPECT_LT(engine::Angle(q * Vec3::Up(), Scene(pose.y)), 2.0f) << "the top edge is the view's up";
    }
}

TEST(GyroAttitudeTest, APhoneLyingFaceUpLooksDownWithNorthAtTheTop) {
    const Pose flat{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const engine::Quat q = Settle(flat);
    EXPECT_LT(engine::Angle(q * Vec3::Forward(), Vec3{0, -1, 0}), 2.0f);
    EXPECT_LT(engine::Angle(q * Vec3::Up(), Vec3{0, 0, 1}), 2.0f);
}

TEST(GyroAttitudeTest, TheFirstResultIsTheAttitudeAndLaterOnesFollowAt2Dt) {
    GyroAttitude::Reset();
    engine::Sensors sensors;
    sensors.SetAcceleration({0, -1, 0});
    sensors.SetRawMagnetometer({0, -40, -20});
    GyroAttitude::singleton().UpdateWith(sensors, 0.1f);
    ASSERT_TRUE(GyroAttitude::result.has_value());
    const float first[4] = {GyroAttitude::AHRS.Quaternion[0], GyroAttitude::AHRS.Quaternion[1],
                            GyroAttitude::AHRS.Quaternion[2], GyroAttitude::AHRS.Quaternion[3]};
    EXPECT_LT(engine::Angle(*GyroAttitude::result, GyroAttitude::ToSceneAttitude(first)), 1e-3f);
    // dt 0.5: the result moves all the way (2 × dt clamps at 1).
    GyroAttitude::singleton().UpdateWith(sensors, 0.5f);
    EXPECT_LT(engine::Angle(*GyroAttitude::result, GyroAttitude::ToSceneAttitude(GyroAttitude::AHRS.Quaternion)), 1e-2f);
}

}  // namespace
