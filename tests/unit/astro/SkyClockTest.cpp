// The sky clock: the rotation that carries the stars, placed once at start-up, to where the
// current observer sees them at the current sky time.
//
// Every case compares a star's start-up position turned by EarchQuaternion with its position
// computed afresh for the new place and sky time. The faults these cases pin:
//   * the sphere turned at 15 degrees per hour instead of the sidereal rate (a month's step left the
//     stars 30 degrees away from the Sun, the Moon and the planets);
//   * the southern sky turned backwards (the angle's sign flipped at or south of the equator);
//   * SetLatLon after start-up counted the time since start twice and turned about the new axis
//     while the positions are stored in the start-up frame (the same place set again after five
//     minutes moved the stars by 1.2 degrees, Beijing to Sydney by 48).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/LunarEphemeris.h"
#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/time/DateTime.h"

using engine::DateTime;
using engine::TimeSpan;
using engine::Vec3;

#define EXPECT_NEAR_DEG(actual, expected, tolDeg) EXPECT_NEAR((actual), (expected), (tolDeg))

namespace {

struct Star {
    const char* name;
    float raHours;
    float decDeg;
};

// Bright stars spread over the sky, both hemispheres and near both poles.
const std::vector<Star> kStars = {
    {"Sirius", 6.7525f, -16.7161f},   {"Canopus", 6.3992f, -52.6957f}, {"Arcturus", 14.2612f, 19.1824f},
    {"Vega", 18.6156f, 38.7837f},     {"Capella", 5.2782f, 45.998f},  {"Rigel", 5.2423f, -8.2016f},
    {"Polaris", 2.5303f, 89.2641f},   {"Acrux", 12.4433f, -63.0991f}, {"Altair", 19.8464f, 8.8683f},
    {"Fomalhaut", 22.9608f, -29.6222f}, {"Sigma Octantis", 21.1465f, -88.9565f},
};

const DateTime kStart(2024, 6, 15, 12, 0, 0);

// The position of a star for the current observer at _Time + span, on the sphere.
Vec3 FreshPosition(const Star& s, TimeSpan span = TimeSpan{}) {
    const engine::Vec2 altAz = UtilsAstro::RaDec2AltAz(s.raHours, s.decDeg, span);
    return UtilsAstro::AltAz2Position(altAz.x, altAz.y);
}

// The angle between two directions in degrees, in double precision (a float dot product cannot
// resolve angles below about 0.03 degrees).
double AngleDeg(const Vec3& a, const Vec3& b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double dot = ax * bx + ay * by + az * bz;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * 180.0 / 3.14159265358979323846;
}

// The start-up observer at `lat`, `lon` at kStart, with the stars' stored positions.
std::vector<Vec3> StartAt(float lat, float lon, const DateTime& start = kStart) {
    UtilsAstro::m_Latitude = lat;
    UtilsAstro::m_Longitude = lon;
    UtilsAstro::InitAxis(start);
    std::vector<Vec3> stored;
    for (const Star& s : kStars) stored.push_back(FreshPosition(s));
    return stored;
}

// The largest angle between a turned start-up position and the fresh one, over all stars.
double WorstError(const std::vector<Vec3>& stored, std::string* worstName = nullptr) {
    double worst = 0;
    for (std::size_t i = 0; i < kStars.size(); ++i) {
        const Vec3 turned = UtilsAstro::EarchQuaternion * stored[i];
        const double err = AngleDeg(turned, FreshPosition(kStars[i]));
        if (err > worst) {
            worst = err;
            if (worstName) *worstName = kStars[i].name;
        }
    }
    return worst;
}

// The low-cost model's clock: the turn since start-up at the mean sidereal rate.
class SkyClockTest : public ::testing::Test {
protected:
    void SetUp() override { SkyModel::Select(SkyModelKind::Simple); }
    void TearDown() override {
        SkyModel::Select(SkyModelKind::Accurate);
        UtilsAstro::_TimeOffset = TimeSpan{};
        UtilsAstro::MainUpdate.clear();
    }
};

TEST_F(SkyClockTest, RotationIsIdentityUntilTheSkyTimeMoves) {
    StartAt(39.9f, 116.38f);
    UtilsAstro::UpdateRotation();
    EXPECT_EQ(UtilsAstro::EarchQuaternion, engine::Quat::Identity());
    EXPECT_EQ(UtilsAstro::m_OffsetQuaternion, engine::Quat::Identity());
    EXPECT_EQ(UtilsAstro::m_StartTime, kStart);
    // The pole stands at the observer's latitude above the north point.
    const engine::Vec2 poleAltAz = UtilsAstro::Position2AltAz(UtilsAstro::EarthAxis * UtilsAstro::Radius);
    EXPECT_NEAR_DEG(poleAltAz.x, 39.9, 0.01);
    EXPECT_NEAR(UtilsAstro::EarthAxis.z, std::cos(39.9 * 3.14159265358979323846 / 180.0), 1e-4);
}

struct ElapsedCase {
    const char* label;
    float latDeg;
    float lonDeg;
    TimeSpan elapsed;
};

TEST_F(SkyClockTest, TurnedStarsMatchFreshPositionsAsSkyTimeRuns) {
    const std::vector<ElapsedCase> cases = {
        {"Beijing 1 h", 39.9f, 116.38f, TimeSpan::FromHours(1)},
        {"Beijing 30 d", 39.9f, 116.38f, TimeSpan::FromDays(30)},
        {"Beijing 10 y", 39.9f, 116.38f, TimeSpan::FromDays(3652.5)},
        {"Beijing 10 y back", 39.9f, 116.38f, -TimeSpan::FromDays(3652.5)},
        {"Sydney 1 h", -33.9f, 151.21f, TimeSpan::FromHours(1)},
        {"Sydney 30 d", -33.9f, 151.21f, TimeSpan::FromDays(30)},
        {"Sydney 10 y", -33.9f, 151.21f, TimeSpan::FromDays(3652.5)},
        {"equator 30 d", 0.0f, -78.5f, TimeSpan::FromDays(30)},
    };
    for (const ElapsedCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<Vec3> stored = StartAt(c.latDeg, c.lonDeg);
        UtilsAstro::_Time = kStart + c.elapsed;
        UtilsAstro::UpdateRotation();
        std::string worst;
        EXPECT_LT(WorstError(stored, &worst), 0.02) << "worst star " << worst;
    }
}

TEST_F(SkyClockTest, PreviewOffsetTurnsTheSkyLikeTheSkyTime) {
    const std::vector<Vec3> stored = StartAt(39.9f, 116.38f);
    UtilsAstro::_Time = kStart + TimeSpan::FromHours(2);
    UtilsAstro::_TimeOffset = TimeSpan::FromHours(5);
    UtilsAstro::UpdateRotation();
    for (std::size_t i = 0; i < kStars.size(); ++i) {
        SCOPED_TRACE(kStars[i].name);
        const Vec3 turned = UtilsAstro::EarchQuaternion * stored[i];
        EXPECT_LT(AngleDeg(turned, FreshPosition(kStars[i], TimeSpan::FromHours(5))), 0.02);
    }
}

TEST_F(SkyClockTest, StarsRiseInTheEastInBothHemispheres) {
    for (float lat : {39.9f, 0.0f, -33.9f}) {
        SCOPED_TRACE(lat);
        StartAt(lat, 151.21f);
        // The east point of the horizon lies on the celestial equator at every latitude.
        const Vec3 eastPoint(UtilsAstro::Radius, 0, 0);
        UtilsAstro::_Time = kStart + TimeSpan::FromMinutes(30);
        UtilsAstro::UpdateRotation();
        const engine::Vec2 altAz = UtilsAstro::Position2AltAz(UtilsAstro::EarchQuaternion * eastPoint);
        // Half an hour later it has climbed 7.5 degrees times cos(latitude), still in the east.
        EXPECT_NEAR_DEG(altAz.x, 7.52 * std::cos(lat * 3.14159265358979323846 / 180.0), 0.05);
        EXPECT_GT(altAz.y, 45.0f);
        EXPECT_LT(altAz.y, 135.0f);
    }
}

struct MoveCase {
    const char* label;
    float latDeg;
    float lonDeg;
    TimeSpan after;
};

TEST_F(SkyClockTest, MovedObserverSeesStarsWhereFreshPositionsPutThem) {
    const std::vector<MoveCase> cases = {
        {"same place after 5 min", 39.9f, 116.38f, TimeSpan::FromMinutes(5)},
        {"same place after 3 d", 39.9f, 116.38f, TimeSpan::FromDays(3)},
        {"Greenwich after 5 min", 51.4779f, 0.0f, TimeSpan::FromMinutes(5)},
        {"Greenwich after 3 d", 51.4779f, 0.0f, TimeSpan::FromDays(3)},
        {"Sydney after 5 min", -33.8688f, 151.2093f, TimeSpan::FromMinutes(5)},
        {"Sydney after 3 d", -33.8688f, 151.2093f, TimeSpan::FromDays(3)},
        {"Quito after 3 d", -0.18f, -78.47f, TimeSpan::FromDays(3)},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<Vec3> stored = StartAt(39.9f, 116.38f);
        UtilsAstro::_Time = kStart + c.after;
        UtilsAstro::UpdateRotation();
        // The place set while the clock runs, as the location service does.
        UtilsAstro::m_Latitude = c.latDeg;
        UtilsAstro::m_Longitude = c.lonDeg;
        UtilsAstro::SetEarthAxis();
        UtilsAstro::UpdateRotation();
        std::string worst;
        EXPECT_LT(WorstError(stored, &worst), 0.02) << "worst star " << worst;
        // And it keeps matching as the clock runs on.
        UtilsAstro::_Time = kStart + c.after + TimeSpan::FromHours(7);
        UtilsAstro::UpdateRotation();
        EXPECT_LT(WorstError(stored, &worst), 0.02) << "7 h later, worst star " << worst;
    }
}

TEST_F(SkyClockTest, SecondMoveComposesWithTheFirst) {
    const std::vector<Vec3> stored = StartAt(39.9f, 116.38f);
    UtilsAstro::_Time = kStart + TimeSpan::FromHours(1);
    UtilsAstro::m_Latitude = -33.8688f;
    UtilsAstro::m_Longitude = 151.2093f;
    UtilsAstro::SetEarthAxis();
    UtilsAstro::_Time = kStart + TimeSpan::FromDays(2);
    UtilsAstro::m_Latitude = 51.4779f;
    UtilsAstro::m_Longitude = 0.0f;
    UtilsAstro::SetEarthAxis();
    UtilsAstro::UpdateRotation();
    EXPECT_LT(WorstError(stored), 0.02);
}

TEST_F(SkyClockTest, SkyTurnIsSiderealAndReducedToOneTurn) {
    // One solar day turns the sky 0.9856 degrees past a whole turn; a month about 29.6 degrees.
    EXPECT_NEAR(UtilsAstro::SkyTurnDegrees(1.0), 0.98565, 1e-4);
    EXPECT_NEAR(UtilsAstro::SkyTurnDegrees(30.0), 29.5697, 1e-3);
    EXPECT_NEAR(UtilsAstro::SkyTurnDegrees(1.0 / 24.0), 15.0411, 1e-3);
    EXPECT_LT(std::abs(UtilsAstro::SkyTurnDegrees(3652.5)), 360.0);
    EXPECT_NEAR(UtilsAstro::SkyTurnDegrees(-1.0), -0.98565, 1e-4);
}

TEST_F(SkyClockTest, MainUpdateCallsHandlersInOrderAndDefersNewOnes) {
    std::vector<int> calls;
    UtilsAstro::MainUpdate.push_back([&] { calls.push_back(1); });
    UtilsAstro::MainUpdate.push_back([&] {
        calls.push_back(2);
        UtilsAstro::MainUpdate.push_back([&] { calls.push_back(3); });
    });
    UtilsAstro::Update();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    UtilsAstro::Update();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(SkyClockTest, PhaseNamesFollowThePhaseClasses) {
    const std::vector<std::string> names = {"新月", "上弦月初", "上弦月", "盈凸月初",
                                            "满月", "亏凸月初", "下弦月", "下弦月初"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(UtilsAstro::PhaseName(c), names[c]) << c;
    EXPECT_EQ(UtilsAstro::PhaseName(8), "");
    EXPECT_EQ(UtilsAstro::PhaseName(-1), "");
}

}  // namespace

// The search list's Moon row once said when the Moon rose at the start-up place wherever the
// observer moved to: a move recomputes it, still for the start-up moment.
TEST_F(SkyClockTest, AMoveRecomputesTheMoonOfTheStartUpMomentForTheNewPlace) {
    StartAt(39.9f, 116.38f);
    UtilsAstro::SetLatLon(39.9f, 116.38f);
    const LunarInfo beijing = UtilsAstro::m_coordinate;
    UtilsAstro::_Time = kStart + TimeSpan::FromHours(5);  // the sky clock has run on since start-up
    UtilsAstro::SetLatLon(-33.8688f, 151.2093f);
    const LunarInfo expected = LunarEphemeris::Compute(-33.8688f, 151.2093f, kStart);
    ASSERT_TRUE(expected.rise.has_value());
    ASSERT_TRUE(UtilsAstro::m_coordinate.rise.has_value());
    EXPECT_EQ(*UtilsAstro::m_coordinate.rise, *expected.rise);
    EXPECT_NE(beijing.rise, UtilsAstro::m_coordinate.rise);
    EXPECT_DOUBLE_EQ(UtilsAstro::m_coordinate.phase, expected.phase);  // the same moment: the same phase
}
