// Compass mode's follow step, the Android attitude conversion and the live-source watch.
#include "view/CompassManager.h"

#include <gtest/gtest.h>

#include "engine/device/Sensors.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace {

using engine::Quat;
using engine::RuntimePlatform;
using engine::Vec3;

TEST(CompassManagerTest, TheAndroidIdentityAttitudeLooksStraightDown) {
    const Quat q = CompassManager::FromDeviceAttitude(Quat::Identity());
    EXPECT_LT(engine::Angle(q, Quat::Euler(90, 0, 0)), 1e-3f);
    EXPECT_LT(engine::Angle(q * Vec3::Forward(), Vec3{0, -1, 0}), 1e-3f) << "a phone lying flat looks down";
    // Upright, back to the north (the device turned +90° about its x axis, right-handed).
    const Quat upright{0.7071068f, 0, 0, 0.7071068f};
    EXPECT_LT(engine::Angle(CompassManager::FromDeviceAttitude(upright) * Vec3::Forward(), Vec3::Forward()), 1e-3f);
}

TEST(CompassManagerTest, TheFollowStepClosesSmallErrorsAtTheFloorRateAndLargeOnesFaster) {
    const float dt = 1.0f / 60.0f;
    // 3° of error: the floor 2 × dt closes 1/30 of it.
    const Quat small = CompassManager::FollowStep(Quat::Identity(), Quat::Euler(0, 3, 0), dt);
    EXPECT_NEAR(small.EulerAngles().y, 0.1f, 1e-3f);
    // 90°: angle × dt / 3 = 0.5 of it.
    const Quat large = CompassManager::FollowStep(Quat::Identity(), Quat::Euler(0, 90, 0), dt);
    EXPECT_NEAR(large.EulerAngles().y, 45.0f, 0.05f);
    // A half turn in a long frame goes all the way and no further.
    const Quat half = CompassManager::FollowStep(Quat::Identity(), Quat::Euler(0, 180, 0), 0.5f);
    EXPECT_LT(engine::Angle(half, Quat::Euler(0, 180, 0)), 1e-2f);
}

TEST(CompassManagerTest, AStepAcrossTheSignFlipTakesTheShortArc) {
    // q and −q are one rotation; the target given as −q of a 2° turn moves the view by a fraction
    // of 2°, not the long way round.
    const Quat t = Quat::Euler(0, 2, 0);
    const Quat negated{-t.x, -t.y, -t.z, -t.w};
    const Quat step = CompassManager::FollowStep(Quat::Identity(), negated, 1.0f / 60.0f);
    EXPECT_LT(engine::Angle(step, Quat::Identity()), 0.1f);
}

TEST(CompassManagerTest, ASourceIsLiveWhileReadingsArriveAndTheModeEndsWhenTheyStop) {
    CompassManager compass;
    engine::Sensors sensors;
    int lost = 0;
    compass.SourceLost = [&] { ++lost; };
    compass.UpdateWith(RuntimePlatform::Android, sensors, 0.0, 0.1f, nullptr);
    EXPECT_FALSE(compass.IsSourceLive()) << "no reading yet";

    sensors.SetAttitude(Quat::Identity());
    compass.UpdateWith(RuntimePlatform::Android, sensors, 0.1, 0.1f, nullptr);
    EXPECT_TRUE(compass.IsSourceLive());
    compass.CompassState = true;
    compass.UpdateWith(RuntimePlatform::Android, sensors, 1.1, 0.1f, nullptr);
    EXPECT_TRUE(compass.IsSourceLive()) << "one second after the reading";
    EXPECT_TRUE(compass.CompassState);
    compass.UpdateWith(RuntimePlatform::Android, sensors, 1.2, 0.1f, nullptr);
    EXPECT_FALSE(compass.IsSourceLive());
    EXPECT_FALSE(compass.CompassState) << "a silent sensor ends the mode";
    EXPECT_EQ(lost, 1);

    // The desktop never has a source, whatever the sensor object holds; iOS watches the rotation rate.
    sensors.SetAttitude(Quat::Identity());
    compass.UpdateWith(RuntimePlatform::Desktop, sensors, 1.3, 0.1f, nullptr);
    EXPECT_FALSE(compass.IsSourceLive());
    compass.UpdateWith(RuntimePlatform::iOS, sensors, 1.4, 0.1f, nullptr);
    EXPECT_FALSE(compass.IsSourceLive());
    sensors.SetRotationRateUnbiased({0, 0, 0});
    compass.UpdateWith(RuntimePlatform::iOS, sensors, 1.5, 0.1f, nullptr);
    EXPECT_TRUE(compass.IsSourceLive());
}

}  // namespace
