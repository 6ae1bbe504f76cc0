// The Moon's phase, its place above or below the horizon, and its next rising and setting: the
// celestial-calculation library behind UtilsAstro's Moon phase record.
//
// Inputs: latitude and longitude in degrees (north and east positive) and a universal date-time.
// Outputs are universal times too; callers add the device's zone offset only when they show them.
//
// Method (all from J. Meeus, Astronomical Algorithms, 2nd ed.):
//   * the Moon's geocentric ecliptic place from the main periodic terms of ch. 47 (60 terms in
//     longitude and distance, 30 in latitude);
//   * the Sun's apparent longitude from the low-accuracy theory of ch. 25;
//   * sidereal time (ch. 12), obliquity (ch. 22) and the ecliptic-to-equatorial step (ch. 13);
//   * rising and setting as in ch. 15: the Moon's geocentric altitude crosses
//     h0 = 0.7275 parallax - 34' (upper limb on the horizon, mean refraction), bracketed on a
//     10-minute grid and refined by bisection to a fraction of a second;
//   * universal to dynamical time with the long-term parabola of Morrison and Stephenson (as quoted
//     in ch. 10's discussion), enough for the tolerances below.
// Checked against PyEphem (tests/unit/astro/LunarEphemerisTest.cpp): the phase fraction within 0.005
// and rise and set within 3 minutes at latitudes up to 65 degrees, dates 1900-2100.
#pragma once

#include <optional>

#include "engine/time/DateTime.h"

// What the library tells about the Moon for one observer and instant.
struct LunarInfo {
    // Fraction of the lunar cycle: the Moon's elongation in ecliptic longitude east of the Sun
    // divided by 360 degrees, in [0, 1): 0 at new moon, 0.25 first quarter, 0.5 full, 0.75 last quarter.
    double phase = 0;
    // Phase class 0..7: new, waxing crescent, first quarter, waxing gibbous, full, waning gibbous,
    // last quarter, waning crescent; each class spans one eighth of the cycle centred on its phase
    // (new moon is phase 0.9375..0.0625).
    int phaseClass = 0;
    // True when the Moon's upper limb is above the horizon (with mean refraction) at the instant.
    bool aboveHorizon = false;
    // The first rising and setting after the instant, within the coming 24 hours (universal time);
    // absent when none falls in that window.
    std::optional<engine::DateTime> rise;
    std::optional<engine::DateTime> set;
};

class LunarEphemeris {
public:
    LunarEphemeris() = delete;

    // Geocentric ecliptic place of the date (mean equinox), degrees and kilometres.
    struct EclipticPlace {
        double longitudeDeg = 0;
        double latitudeDeg = 0;
        double distanceKm = 0;
    };
    // Geocentric equatorial place of the date, degrees and kilometres.
    struct EquatorialPlace {
        double raDeg = 0;
        double decDeg = 0;
        double distanceKm = 0;
    };

    // Everything at once for the observer at `latitudeDeg`, `longitudeDeg` and the universal `utc`.
    static LunarInfo Compute(double latitudeDeg, double longitudeDeg, const engine::DateTime& utc);

    // Julian centuries of dynamical time from J2000.0 for the universal `utc`.
    static double CenturiesTT(const engine::DateTime& utc);
    // The Moon's geocentric ecliptic place at `T` Julian centuries (dynamical time) from J2000.0.
    static EclipticPlace MoonEcliptic(double T);
    // The Sun's apparent geocentric ecliptic longitude in degrees at `T`.
    static double SunApparentLongitude(double T);
    // The Moon's geocentric right ascension and declination at `T`.
    static EquatorialPlace MoonEquatorial(double T);
    // Phase fraction at the universal `utc` (see LunarInfo::phase).
    static double PhaseFraction(const engine::DateTime& utc);
    // Phase class 0..7 of a phase fraction (see LunarInfo::phaseClass).
    static int PhaseClass(double phase);
    // The Moon's geocentric altitude in degrees, and the altitude h0 at which its upper limb touches
    // the horizon (parallax, semi-diameter and refraction), for the observer at `utc`.
    static double MoonAltitude(double latitudeDeg, double longitudeDeg, const engine::DateTime& utc,
                               double* horizonAltitudeDeg = nullptr);
    // Greenwich mean sidereal time in degrees [0, 360) at the universal `utc`.
    static double GreenwichSiderealDegrees(const engine::DateTime& utc);
    // Delta T = TT - UT in seconds for a (fractional) year.
    static double DeltaTSeconds(double year);
};
