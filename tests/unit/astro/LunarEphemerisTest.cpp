// The Moon library against reference values from another program, and its phase classes.
#include "astro/LunarEphemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using engine::DateTime;

std::optional<DateTime> At(const char* iso) {
    if (std::string(iso) == "none") return std::nullopt;
    return DateTime::ParseIso8601(iso);
}

struct ReferenceCase {
    const char* place;
    double latitude;
    double longitude;
    const char* utc;
    double phase;
    double altitudeDeg;  // the centre's refracted altitude; only its sign is used, away from 0
    const char* rise;
    const char* set;
};

// PyEphem 4.1.4 (Debian python3-ephem), computed 2026-12-23 with tests/unit/astro/pyephem_reference.py:
// phase = ecliptic longitude of the Moon minus that of the Sun (apparent, geocentric, of date) / 360;
// rise and set = Observer.next_rising / next_setting with the default 1010 mbar and 15 C (upper limb,
// refracted horizon), kept when within one day of the instant.
const ReferenceCase kReference[] = {
    {"Beijing", 39.9, 116.38, "2025-03-01T12:00:00Z", 0.0560, -2.70, "2025-03-01T23:50:21Z", "none"},
    {"Greenwich", 51.48, 0.0, "2000-01-01T00:00:00Z", 0.8262, -24.33, "2000-01-01T02:39:58Z", "2000-01-01T13:12:50Z"},
    {"New York", 40.71, -74.0, "1969-07-20T20:00:00Z", 0.1940, 39.93, "1969-07-21T16:38:07Z", "1969-07-21T03:19:35Z"},
    {"Reykjavik", 64.13, -21.9, "2024-12-21T00:00:00Z", 0.6911, 7.31, "none", "2024-12-21T13:32:45Z"},
    {"Sydney", -33.87, 151.21, "2100-06-15T06:00:00Z", 0.2445, 44.82, "2100-06-16T02:20:45Z", "2100-06-15T14:05:54Z"},
    {"Cape Town", -33.92, 18.42, "1900-01-01T00:00:00Z", 0.9785, -29.42, "1900-01-01T03:21:16Z", "1900-01-01T17:57:41Z"},
    {"Lapland", 65.0, 25.5, "2026-12-23T00:00:00Z", 0.4580, 43.05, "none", "none"},
    {"Quito", -0.18, -78.47, "2050-09-09T18:30:00Z", 0.8039, -1.03, "2050-09-10T06:51:21Z", "none"},
};

constexpr double kPhaseTolerance = 0.005;      // fraction of the cycle
constexpr double kRiseSetToleranceSec = 180;  // three minutes

void ExpectSameEvent(const char* what, const std::optional<DateTime>& got, const std::optional<DateTime>& want) {
    ASSERT_EQ(got.has_value(), want.has_value()) << what << (got ? " found " + got->ToIso8601() : " not found");
    if (got) {
        EXPECT_NEAR((*got - *want).TotalSeconds(), 0.0, kRiseSetToleranceSec)
            << what << " " << got->ToIso8601() << " vs " << want->ToIso8601();
    }
}

TEST(LunarEphemerisTest, AgreesWithReferenceProgram) {
    for (const ReferenceCase& c : kReference) {
        SCOPED_TRACE(std::string(c.place) + " " + c.utc);
        const DateTime utc = *DateTime::ParseIso8601(c.utc);
        const LunarInfo info = LunarEphemeris::Compute(c.latitude, c.longitude, utc);
        // The phase is cyclic: compare the shorter way round.
        double diff = std::fabs(info.phase - c.phase);
        diff = std::min(diff, 1.0 - diff);
        EXPECT_LE(diff, kPhaseTolerance) << "phase " << info.phase;
        EXPECT_EQ(info.aboveHorizon, c.altitudeDeg > 0);
        ExpectSameEvent("rise", info.rise, At(c.rise));
        ExpectSameEvent("set", info.set, At(c.set));
    }
}

TEST(LunarEphemerisTest, RiseAndSetLieInTheComingDay) {
    const DateTime utc(2025, 3, 1, 12, 0, 0);
    for (double lat : {-60.0, -20.0, 0.0, 30.0, 60.0}) {
        const LunarInfo info = LunarEphemeris::Compute(lat, 10.0, utc);
        for (const auto& t : {info.rise, info.set}) {
            if (!t) continue;
            EXPECT_GT(*t, utc) << lat;
            EXPECT_LE(*t, utc + engine::TimeSpan(engine::TimeSpan::kTicksPerDay)) << lat;
        }
    }
}

TEST(LunarEphemerisTest, PhaseClassesFollowTheCycle) {
    struct {
        double phase;
        int phaseClass;
    } const cases[] = {
        {0.0, 0},  {0.06, 0}, {0.07, 1}, {0.18, 1}, {0.25, 2}, {0.30, 2}, {0.40, 3}, {0.5, 4},
        {0.56, 4}, {0.65, 5}, {0.75, 6}, {0.85, 7}, {0.93, 7}, {0.95, 0}, {0.999, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LunarEphemeris::PhaseClass(c.phase), c.phaseClass) << c.phase;
}

TEST(LunarEphemerisTest, PhaseGrowsThroughOneLunation) {
    // From the new moon of 2000-01-06 18:14 UT the fraction climbs steadily to just below 1 a
    // synodic month (29.53 days) later.
    const DateTime newMoon(2000, 1, 6, 18, 14, 0);
    EXPECT_LT(std::min(LunarEphemeris::PhaseFraction(newMoon), 1 - LunarEphemeris::PhaseFraction(newMoon)), 0.005);
    double previous = LunarEphemeris::PhaseFraction(newMoon.AddHours(12));
    for (int day = 1; day <= 29; ++day) {
        const double phase = LunarEphemeris::PhaseFraction(newMoon.AddDays(day));
        EXPECT_GT(phase, previous) << day;
        previous = phase;
    }
}

}  // namespace
