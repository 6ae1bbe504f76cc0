// Global's settings, clock hooks and sky texts.
#include "core/Global.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/time/TimeZone.h"

namespace {

using engine::DateTime;

TEST(GlobalTest, ClockHooksReplaceTheSystemClock) {
    const DateTime utc(2025, 3, 1, 12, 0, 0);
    Global::SetClock([utc] { return utc; });
    EXPECT_EQ(Global::GetUtcNow(), utc);
    // Without a local hook the local time is the universal time in the device's zone.
    EXPECT_EQ(Global::GetNow(), engine::TimeZone::ToLocal(utc));
    const DateTime local(2025, 3, 1, 20, 0, 0);
    Global::SetClock([utc] { return utc; }, [local] { return local; });
    EXPECT_EQ(Global::GetNow(), local);
    Global::ResetClock();
    // The system clock again: some time after this code was written.
    EXPECT_GT(Global::GetUtcNow(), DateTime(2024, 1, 1));
}

TEST(GlobalTest, RemapIsLinearAndUnclamped) {
    struct {
        float x, t1, t2, s1, s2, out;
    } const cases[] = {
        {5, 0, 10, 0, 100, 50}, {15, 0, 10, 0, 100, 150}, {-5, 0, 10, 0, 100, -50}, {2, 1, 3, 10, 0, 5},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Global::Remap(c.x, c.t1, c.t2, c.s1, c.s2), c.out);
}

TEST(GlobalTest, StringHelpers) {
    EXPECT_TRUE(Global::StringContainsNumber("M31"));
    EXPECT_TRUE(Global::StringContainsNumber("9"));
    EXPECT_FALSE(Global::StringContainsNumber("Sirius"));
    EXPECT_FALSE(Global::StringContainsNumber(""));
    EXPECT_FALSE(Global::StringContainsNumber("天狼星"));

    struct {
        const char* in;
        const char* out;
    } const cases[] = {
        {"sirius", "Sirius"}, {"Vega", "Vega"}, {"", ""}, {"3c273", "3c273"}, {"天狼星", "天狼星"}, {"a", "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(Global::UppercaseFirstLetter(c.in), c.out) << c.in;
}

TEST(GlobalTest, FloatToAngleStringTexts) {
    struct {
        float v;
        bool sign;
        const char* fmt;
        const char* text;
    } const cases[] = {
        {12.5f, true, "00.0", "+12° 30' 00.0\""},
        {12.5f, false, "00.0", "12° 30' 00.0\""},
        {-12.5f, true, "00.0", "-12° 30' 00.0\""},
        {-12.5f, false, "0.00", "-12° 30' 0.00\""},
        {0.0f, true, "0.00", "0° 0' 0.00\""},             // no sign for zero degrees
        {45.2625f, false, "0.00", "45° 15' 45.00\""},      // 0.2625 deg = 15' 45"
        {-0.25f, false, "00.0", "-0° 15' 00.0\""},         // the sign comes from the value
        {7.0083333f, true, "00.0", "+7° 0' 30.0\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Global::FloatToAngleString(c.v, c.sign, c.fmt), c.text) << c.v;
    EXPECT_EQ(Global::FloatToAngleString(12.5f), "12° 30' 0.00\"");
}

TEST(GlobalTest, RaDecToStringTexts) {
    struct {
        float ra, dec;
        const char* text;
    } const cases[] = {
        {5.5f, 12.5f, "5h 30m 0s    +12° 30' 0.00\""},
        {5.5f, -12.5f, "5h 30m 0s    -12° 30' 0.00\""},
        {6.7525f, -16.716f, "6h 45m 9s    -16° 42' 57.60\""},
        {0.0f, 0.0f, "0h 0m 0s    0° 0' 0.00\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Global::RaDecToString(c.ra, c.dec), c.text) << c.ra;
}

// The sign once came from the truncated degrees, so every angle between -1 and 0 lost it (an
// altitude of -0.5 read as +0.5, Mintaka's declination as a northern one); seconds that round to 60
// printed "60.0". Texts of angles of a degree or more are unchanged.
TEST(GlobalTest, AngleTextsKeepTheSignBelowOneDegreeAndCarryRoundedSeconds) {
    struct {
        float v;
        bool sign;
        const char* fmt;
        const char* text;
    } const angles[] = {
        {-0.5f, true, "00.0", "-0° 30' 00.0\""},
        {-0.5f, false, "00.0", "-0° 30' 00.0\""},
        {0.5f, true, "00.0", "+0° 30' 00.0\""},
        {0.5f, false, "00.0", "0° 30' 00.0\""},
        {-0.0001f, true, "00.0", "-0° 0' 00.4\""},
        {-0.00001f, true, "00.0", "0° 0' 00.0\""},  // all zeros: no sign
        {-12.5f, true, "00.0", "-12° 30' 00.0\""},
        {-1.0f, true, "00.0", "-1° 0' 00.0\""},
        {10.0f + 59.97f / 3600.0f, true, "00.0", "+10° 1' 00.0\""},   // 59.97" is the next minute
        {-(59.0f / 60.0f + 59.97f / 3600.0f), false, "00.0", "-1° 0' 00.0\""},  // carried into the degrees
        {10.0f + 59.94f / 3600.0f, true, "00.0", "+10° 0' 59.9\""},
    };
    for (const auto& c : angles) EXPECT_EQ(Global::FloatToAngleString(c.v, c.sign, c.fmt), c.text) << c.v;

    struct {
        float ra, dec;
        const char* text;
    } const places[] = {
        {5.5333f, -0.2991f, "5h 31m 59s    -0° 17' 56.76\""},  // Mintaka lies south of the equator
        {5.5f, 0.5f, "5h 30m 0s    +0° 30' 0.00\""},
        {6.7525f, -16.716f, "6h 45m 9s    -16° 42' 57.60\""},
    };
    for (const auto& c : places) EXPECT_EQ(Global::RaDecToString(c.ra, c.dec), c.text) << c.dec;
}

TEST(GlobalTest, HourAngleTexts) {
    struct {
        double ha;
        const char* text;
    } const cases[] = {
        {37.5, "2h 30m 0.0s"}, {0, "0h 0m 0.0s"}, {359.99, "23h 59m 57.6s"}, {15.125, "1h 0m 30.0s"},
    };
    for (const auto& c : cases) EXPECT_EQ(Global::getHourAngle(c.ha), c.text) << c.ha;
}

TEST(GlobalTest, FormatNumberPatterns) {
    struct {
        double v;
        const char* fmt;
        const char* text;
    } const cases[] = {
        {3.14159, "0.00", "3.14"}, {3.14159, "00.0", "03.1"}, {0.05, "0.0", "0.1"},  {59.996, "0.00", "60.00"},
        {-2.5, "0", "-3"},         {12.0, "00.0", "12.0"},    {0.0, "00.0", "00.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Global::FormatNumber(c.v, c.fmt), c.text) << c.v << " " << c.fmt;
}

TEST(GlobalTest, GetAzAltHaFindsTheHourAngleWithoutALogLine) {
    engine::Log::SetEcho(false);
    engine::Log::ClearBuffer();
    const DateTime t(2025, 3, 1, 12, 0, 0);
    // The local sidereal angle of the moment, from the single-precision coefficients.
    const double days = (t - DateTime(2000, 1, 1, 12, 0, 0)).TotalDays();
    const double T = days / 36525;
    const double theta = std::fmod(days * 360.98565673828125 + 280.46063232421875 +
                                       T * T * 0.0003879329888150096 - T * T * T / 38710000.0 + 116.38,
                                   360.0);
    // A star on the meridian, one 3 h east of it, and one whose right ascension exceeds the
    // sidereal angle in hours (the hour angle stays in 0..360).
    struct {
        double raOffsetHours;
        double hourAngle;
        bool west;
    } const cases[] = {{0, 0, false}, {3, 315, false}, {-2, 30, true}};
    for (const auto& c : cases) {
        const double ra = std::fmod(theta / 15 + c.raOffsetHours + 24, 24);
        const AzAltHa r = Global::GetAzAltHa(116.38, 39.9, ra, 20.0, t);
        // Compared round the circle: 0 and 360 are the same hour angle.
        const double d = std::fmod(std::fabs(r.hourAngle - c.hourAngle), 360.0);
        EXPECT_LT(std::min(d, 360 - d), 1e-3) << c.raOffsetHours << " " << r.hourAngle;
        EXPECT_GE(r.hourAngle, 0);
        EXPECT_LE(r.hourAngle, 360);
        EXPECT_FALSE(std::isnan(r.azimuth));
        if (c.raOffsetHours == 0) {
            EXPECT_NEAR(r.altitude, 90 - 39.9 + 20, 1e-3);
            EXPECT_TRUE(r.azimuth < 0.01f || r.azimuth > 359.99f || std::fabs(r.azimuth - 180) < 0.01f);
        } else {
            EXPECT_EQ(r.azimuth > 180, c.west) << c.raOffsetHours;
        }
    }
    // The information panel calls it every frame: a log line per call once flooded the log's
    // buffer within about half a minute.
    EXPECT_FALSE(engine::Log::Contains("hour angle"));
}

TEST(GlobalTest, RotationFromForwardAndUpBuildsTheBasis) {
    using engine::Vec3;
    const engine::Quat same = Global::RotationFromForwardAndUp(Vec3::Forward(), Vec3::Up());
    EXPECT_NEAR(std::fabs(same.w), 1.0f, 1e-6f);
    // Forward east, up north: right = up x forward.
    const Vec3 forward{1, 0, 0};
    const Vec3 up{0, 0, 1};
    const engine::Quat q = Global::RotationFromForwardAndUp(forward, up);
    const Vec3 f = q * Vec3::Forward();
    const Vec3 u = q * Vec3::Up();
    const Vec3 r = q * Vec3::Right();
    const Vec3 expectedRight = engine::Cross(up, forward);
    for (auto [got, want] : {std::pair{f, forward}, std::pair{u, up}, std::pair{r, expectedRight}}) {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    }
}

}  // namespace
