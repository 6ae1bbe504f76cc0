// Positions of stars, the Moon and the planets: the constants as the scene holds them, the Kepler
// helpers, the horizontal-coordinates step with its azimuth guard, and the bodies against another
// program.
#include "astro/CelestialCoordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::DateTime;

constexpr double kTwoPiF = 6.2831854820251465;  // 2 pi held in single precision

#define EXPECT_NEAR_DEG(a, b, tol) EXPECT_NEAR((a), (b), (tol)) << "degrees"

// Day count and centuries for a time.
double Days(const DateTime& t) { return CelestialCoordinates::DayCount(t); }

TEST(CelestialCoordinatesTest, SiderealAngleUsesSinglePrecisionConstants) {
    // The figures are the single-precision values of 360.98564736629 and 280.46061837; the decimal
    // (double) constants would give 281.44626573629 for one day.
    struct {
        double D, lambda, theta;
    } const cases[] = {
        {0, 0, 280.46063232421875},
        {0, 100, 20.46063232421875},
        {1, 0, 360.98565673828125 + 280.46063232421875 - 360},
        {-1, 0, -360.98565673828125 + 280.46063232421875 + 360},
        // Both ends of the range stay as they are.
        {0, 360 - 280.46063232421875, 360},
        {0, -280.46063232421875, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CelestialCoordinates::MeanSiderealDegrees(c.D, 0, c.lambda), c.theta) << c.D << " " << c.lambda;
    }
}

TEST(CelestialCoordinatesTest, SiderealReductionMatchesRepeatedSteps) {
    // The one-step reduction must give exactly what stepping by 360 gives, years away from 2000.
    for (double D : {9190.5, 9190.123456789, -36524.75, 36524.9, 0.25}) {
        const double T = D / 36525;
        double theta = D * 360.98565673828125 + 280.46063232421875 + T * (T * static_cast<double>(0.000387933f)) +
                       T * (T * T) / -38710000.0;
        if (theta > 0) {
            while (theta > 360) theta -= 360;
        } else {
            while (theta < 0) theta += 360;
        }
        EXPECT_EQ(CelestialCoordinates::MeanSiderealDegrees(D, T, 0), theta) << D;
    }
}

TEST(CelestialCoordinatesTest, Mod2PiReducesIntoOneTurn) {
    struct {
        double in, out;
    } const cases[] = {
        {-0.5, kTwoPiF - 0.5}, {7, 7 - kTwoPiF}, {0, 0}, {1, 1}, {kTwoPiF, 0}, {-kTwoPiF - 1, kTwoPiF - 1},
        {100, 100 - 15 * kTwoPiF},
    };
    for (const auto& c : cases) EXPECT_NEAR(CelestialCoordinates::Mod2Pi(c.in), c.out, 1e-9) << c.in;
    for (double x = -50; x < 50; x += 0.37) {
        const double r = CelestialCoordinates::Mod2Pi(x);
        EXPECT_GE(r, 0) << x;
        EXPECT_LT(r, kTwoPiF + 1e-9) << x;
    }
}

TEST(CelestialCoordinatesTest, TrueAnomalyOfCircularOrbitIsMeanAnomaly) {
    // Past half a turn the angle comes back negative from atan and is lifted by the single-precision
    // 2 pi, which is 1.75e-7 larger than the true one.
    for (double M : {0.0, 0.3, 1.5, 3.0, 4.0, 6.0, -1.0}) {
        const double expected = M < 0 ? M + kTwoPiF : M;
        EXPECT_NEAR(CelestialCoordinates::TrueAnomaly(M, 0), expected, 2e-7) << M;
    }
}

TEST(CelestialCoordinatesTest, TrueAnomalyFollowsKeplersEquation) {
    // Against Kepler's equation E - e sin E = M solved by iteration: the second-order series is good
    // to about e^3 (Earth's and Mars's eccentricities).
    for (double e : {0.0167, 0.0934}) {
        for (double M = 0.1; M < 6.2; M += 0.5) {
            double E = M;
            for (int i = 0; i < 50; ++i) E = M + e * std::sin(E);
            double nu = 2 * std::atan(std::sqrt((1 + e) / (1 - e)) * std::tan(E / 2));
            if (nu < 0) nu += 2 * M_PI;
            EXPECT_NEAR(CelestialCoordinates::TrueAnomaly(M, e), nu, 4 * e * e * e) << e << " " << M;
        }
    }
}

TEST(CelestialCoordinatesTest, SunAtTheEpoch) {
    PlanetPosData pos;
    const engine::Vec3 r = CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(
        116.38, 39.9, PlanetName::SUN, DateTime(2000, 1, 1, 12, 0, 0), pos);
    EXPECT_NEAR_DEG(pos.ra, 281.29, 0.1);  // PyEphem 4.1.4: 281.289 (astrometric J2000)
    EXPECT_NEAR_DEG(pos.dec, -23.03, 0.1);  // PyEphem 4.1.4: -23.033
    EXPECT_NEAR(pos.distance, 0.9833, 0.001);
    EXPECT_FLOAT_EQ(r.z, static_cast<float>(pos.distance));
    // Beijing at 20:00 local time: the Sun is well below the horizon.
    EXPECT_LT(pos.alt, -30);
}

TEST(CelestialCoordinatesTest, BodiesAgreeWithReferenceProgram) {
    // PyEphem 4.1.4 (python3-ephem), computed 2026-12-23: astrometric geocentric right ascension and
    // declination (J2000) and distance at 2025-03-01 12:00 UT. The mean elements are good to a
    // fraction of a degree; the tolerances catch a wrong element, sign or frame, not that.
    struct {
        PlanetName name;
        double ra, dec, distanceAu;
    } const cases[] = {
        {PlanetName::SUN, 342.285, -7.514, 0.99096},     {PlanetName::MERCURY, 356.885, -0.984, 1.1018},
        {PlanetName::VENUS, 6.933, 10.391, 0.3398},      {PlanetName::MARS, 108.744, 25.876, 0.8662},
        {PlanetName::JUPITER, 70.515, 21.829, 4.98529},  {PlanetName::SATURN, 351.937, -5.559, 10.58745},
        {PlanetName::URANUS, 50.969, 18.37, 19.8184},    {PlanetName::NEPTUNE, 359.185, -1.729, 30.83463},
        {PlanetName::PLUTO, 305.656, -22.867, 35.98394},
    };
    const DateTime t(2025, 3, 1, 12, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(PlanetNameText(c.name));
        PlanetPosData pos;
        CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(116.38, 39.9, c.name, t, pos);
        double dra = std::fabs(pos.ra - c.ra);
        dra = std::min(dra, 360 - dra);
        EXPECT_LT(dra * std::cos(c.dec * M_PI / 180), 1.0);
        EXPECT_NEAR_DEG(pos.dec, c.dec, 1.0);
        EXPECT_NEAR(pos.distance, c.distanceAu, 0.02 * c.distanceAu);
    }
}

TEST(CelestialCoordinatesTest, MoonRecordLeavesDistanceZero) {
    PlanetPosData pos;
    pos.distance = 123;
    const engine::Vec3 r =
        CelestialCoordinates::CalculateHorizontalCoordinatesMoon(116.38, 39.9, DateTime(2025, 3, 1, 12, 0, 0), pos);
    EXPECT_EQ(pos.distance, 0.0);
    // 385001 - 20905 cos M km lies between 364096 and 405906 km.
    EXPECT_GT(r.z, 364096.0f / 149597872.0f - 1e-7f);
    EXPECT_LT(r.z, 405906.0f / 149597872.0f + 1e-7f);
    EXPECT_NEAR(r.z, 0.0026, 0.0003);
    // PyEphem 4.1.4: RA 0.743, Dec 0.715 (astrometric); the two-term series is good to a few degrees.
    double dra = std::fabs(pos.ra - 0.743);
    EXPECT_LT(std::min(dra, 360 - dra), 3.0);
    EXPECT_NEAR_DEG(pos.dec, 0.715, 3.0);
    EXPECT_FLOAT_EQ(static_cast<float>(pos.alt), r.x);
    EXPECT_FLOAT_EQ(static_cast<float>(pos.az), r.y);
    EXPECT_GE(pos.ha, 0);
    EXPECT_LT(pos.ha, 360);
}

TEST(CelestialCoordinatesTest, NameOutsideTheTableGivesTheSunsPlace) {
    const DateTime t(2025, 3, 1, 12, 0, 0);
    PlanetPosData sun, other;
    const engine::Vec3 a = CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(0, 51.5, PlanetName::SUN, t, sun);
    const engine::Vec3 b =
        CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(0, 51.5, static_cast<PlanetName>(12), t, other);
    EXPECT_EQ(a, b);
    EXPECT_EQ(sun.ra, other.ra);
    EXPECT_EQ(sun.dec, other.dec);
}

TEST(CelestialCoordinatesTest, RecordAzimuthEqualsReturnedAzimuthEastAndWest) {
    // Every two hours over a day Jupiter is east of the meridian, then west of it.
    bool sawEast = false, sawWest = false;
    for (int h = 0; h < 24; h += 2) {
        PlanetPosData pos;
        const engine::Vec3 r = CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(
            116.38, 39.9, PlanetName::JUPITER, DateTime(2025, 3, 1, h, 0, 0), pos);
        EXPECT_EQ(static_cast<float>(pos.az), r.y);
        EXPECT_EQ(static_cast<float>(pos.alt), r.x);
        (pos.az < 180 ? sawEast : sawWest) = true;
    }
    EXPECT_TRUE(sawEast);
    EXPECT_TRUE(sawWest);
}

// ---- Horizontal coordinates of a star ---------------------------------------------------------

// The right ascension (hours) that stands on the meridian at `t` for longitude `lon`.
double MeridianRa(const DateTime& t, double lon) {
    const double D = Days(t);
    return CelestialCoordinates::MeanSiderealDegrees(D, D / 36525, lon) / 15.0;
}

TEST(CelestialCoordinatesTest, PoleStarStandsAtTheObserversLatitude) {
    for (double lat : {39.9, 10.0, 60.0, -33.9}) {
        const engine::Vec2 altAz =
            CelestialCoordinates::CalculateHorizontalCoordinatesStar(116.38, lat, 3.0, 90, DateTime(2025, 3, 1, 12, 0, 0));
        EXPECT_NEAR_DEG(altAz.x, lat, 1e-3);
        EXPECT_TRUE(altAz.y < 0.01f || altAz.y > 359.99f) << altAz.y;
    }
}

TEST(CelestialCoordinatesTest, StarOnTheMeridianIsDueSouthThenWest) {
    const DateTime t(2025, 3, 1, 12, 0, 0);
    const double ra = MeridianRa(t, 0);
    const engine::Vec2 now = CelestialCoordinates::CalculateHorizontalCoordinatesStar(0, 51.48, ra, 10, t);
    EXPECT_NEAR_DEG(now.y, 180, 0.01);
    EXPECT_NEAR_DEG(now.x, 90 - 51.48 + 10, 1e-3);
    // One hour of hour angle (15 degrees) later it stands west of south.
    const engine::Vec2 later = CelestialCoordinates::CalculateHorizontalCoordinatesStar(0, 51.48, ra - 1, 10, t);
    EXPECT_GT(later.y, 180);
}

// Fault mended: the acos argument could leave -1..1 by rounding near the meridian, and at the zenith
// or a pole the quotient was 0 / 0, both giving a NaN azimuth (and a star at a NaN position).
TEST(CelestialCoordinatesTest, AzimuthIsNeverNotANumber) {
    // Sirius (RA 6.7525 h, Dec -16.716) transiting at Greenwich, at many instants of a year.
    for (int day = 0; day < 365; day += 7) {
        const DateTime t = DateTime(2025, 1, 1, 0, 0, 0).AddDays(day + 0.37);
        const engine::Vec2 altAz =
            CelestialCoordinates::CalculateHorizontalCoordinatesStar(0, 51.48, MeridianRa(t, 0), -16.716, t);
        ASSERT_FALSE(std::isnan(altAz.y)) << day;
        EXPECT_NEAR_DEG(altAz.y, 180, 0.01);
    }
    // The north celestial pole at the sky's start-up instants, at several latitudes; and a star in
    // the zenith.
    for (double lat : {39.9, 75.0, 60.0, 0.0, -33.9, 89.9, 90.0}) {
        for (int minute = 0; minute < 24 * 60; minute += 7) {
            const DateTime t = DateTime(2025, 3, 1, 0, 0, 0).AddMinutes(minute).AddMilliseconds(minute * 13);
            const engine::Vec2 pole = CelestialCoordinates::CalculateHorizontalCoordinatesStar(116.38, lat, 0, 90, t);
            ASSERT_FALSE(std::isnan(pole.x) || std::isnan(pole.y)) << lat << " " << minute;
            EXPECT_TRUE(pole.y < 0.1f || pole.y > 359.9f || lat >= 89.9) << pole.y;
            const engine::Vec2 zenith =
                CelestialCoordinates::CalculateHorizontalCoordinatesStar(116.38, lat, MeridianRa(t, 116.38), lat, t);
            ASSERT_FALSE(std::isnan(zenith.x) || std::isnan(zenith.y)) << lat << " " << minute;
            EXPECT_NEAR_DEG(zenith.x, 90, 0.01);
        }
    }
}

TEST(CelestialCoordinatesTest, HorizontalStepAtTheZenithAndPoleGivesAzimuthZero) {
    // cos alt * cos phi is exactly 0 at an exact pole: the azimuth is 0, not NaN.
    const engine::Vec2 r = CelestialCoordinates::HorizontalFromRadians(0.0, M_PI / 2, M_PI / 2);
    EXPECT_FALSE(std::isnan(r.y));
    EXPECT_NEAR(r.x, 90, 1e-4);
}

}  // namespace
