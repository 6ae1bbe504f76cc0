#include "astro/LunarEphemeris.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

double NormDeg(double deg) {
    double r = std::fmod(deg, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// Periodic terms of the Moon's longitude (units of 1e-6 degree) and distance (1e-3 km), Meeus,
// Astronomical Algorithms, table 47.A: multiples of D, M, M', F and the two coefficients.
struct LrTerm {
    signed char d, m, mp, f;
    int sinL;
    int cosR;
};
constexpr LrTerm kLr[] = {
    {0, 0, 1, 0, 6288774, -20905355}, {2, 0, -1, 0, 1274027, -3699111}, {2, 0, 0, 0, 658314, -2955968},
    {0, 0, 2, 0, 213618, -569925},    {0, 1, 0, 0, -185116, 48888},     {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},     {2, -1, -1, 0, 57066, -152138},   {2, 0, 1, 0, 53322, -170733},
    {2, -1, 0, 0, 45758, -204586},    {0, 1, -1, 0, -40923, -129620},   {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},     {2, 0, 0, -2, 15327, 10321},      {0, 0, 1, 2, -12528, 0},
    {0, 0, 1, -2, 10980, 79661},      {4, 0, -1, 0, 10675, -34782},     {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},      {2, 1, -1, 0, -7888, 24208},      {2, 1, 0, 0, -6766, 30824},
    {1, 0, -1, 0, -5163, -8379},      {1, 1, 0, 0, 4987, -16675},       {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},       {4, 0, 0, 0, 3861, -11650},       {2, 0, -3, 0, 3665, 14403},
    {0, 1, -2, 0, -2689, -7003},      {2, 0, -1, 2, -2602, 0},          {2, -1, -2, 0, 2390, 10056},
    {1, 0, 1, 0, -2348, 6322},        {2, -2, 0, 0, 2236, -9884},       {0, 1, 2, 0, -2120, 5751},
    {0, 2, 0, 0, -2069, 0},           {2, -2, -1, 0, 2048, -4950},      {2, 0, 1, -2, -1773, 4130},
    {2, 0, 0, 2, -1595, 0},           {4, -1, -1, 0, 1215, -3958},      {0, 0, 2, 2, -1110, 0},
    {3, 0, -1, 0, -892, 3258},        {2, 1, 1, 0, -810, 2616},         {4, -1, -2, 0, 759, -1897},
    {0, 2, -1, 0, -713, -2117},       {2, 2, -1, 0, -700, 2354},        {2, 1, -2, 0, 691, 0},
    {2, -1, 0, -2, 596, 0},           {4, 0, 1, 0, 549, -1423},         {0, 0, 4, 0, 537, -1117},
    {4, -1, 0, 0, 520, -1571},        {1, 0, -2, 0, -487, -1739},       {2, 1, 0, -2, -399, 0},
    {0, 0, 2, -2, -381, -4421},       {1, 1, 1, 0, 351, 0},             {3, 0, -2, 0, -340, 0},
    {4, 0, -3, 0, 330, 0},            {2, -1, 2, 0, 327, 0},            {0, 2, 1, 0, -323, 1165},
    {1, 1, -1, 0, 299, 0},            {2, 0, 3, 0, 294, 0},             {2, 0, -1, -2, 0, 8752},
};

// Periodic terms of the Moon's latitude (1e-6 degree), Meeus, table 47.B (the larger ones).
struct BTerm {
    signed char d, m, mp, f;
    int sinB;
};
constexpr BTerm kB[] = {
    {0, 0, 0, 1, 5128122}, {0, 0, 1, 1, 280602},  {0, 0, 1, -1, 277693}, {2, 0, 0, -1, 173237},
    {2, 0, -1, 1, 55413},  {2, 0, -1, -1, 46271}, {2, 0, 0, 1, 32573},   {0, 0, 2, 1, 17198},
    {2, 0, 1, -1, 9266},   {0, 0, 2, -1, 8822},   {2, -1, 0, -1, 8216},  {2, 0, -2, -1, 4324},
    {2, 0, 1, 1, 4200},    {2, 1, 0, -1, -3359},  {2, -1, -1, 1, 2463},  {2, -1, 0, 1, 2211},
    {2, -1, -1, -1, 2065}, {0, 1, -1, -1, -1870}, {4, 0, -1, -1, 1828},  {0, 1, 0, 1, -1794},
    {0, 0, 0, 3, -1749},   {0, 1, -1, 1, -1565},  {1, 0, 0, 1, -1491},   {0, 1, 1, 1, -1475},
    {0, 1, 1, -1, -1410},  {0, 1, 0, -1, -1344},  {1, 0, 0, -1, -1335},  {0, 0, 3, 1, 1107},
    {4, 0, 0, -1, 1021},   {4, 0, -1, 1, 833},
};

// Mean obliquity of the ecliptic in degrees (Meeus, eq. 22.2).
double MeanObliquityDeg(double T) {
    return 23.0 + 26.0 / 60 + (21.448 - T * (46.8150 + T * (0.00059 - T * 0.001813))) / 3600.0;
}

}  // namespace

double LunarEphemeris::DeltaTSeconds(double year) {
    // Long-term parabola, u in centuries from 1820 (Morrison & Stephenson 2004); within about 20 s
    // of the observed values over 1900-2100, which moves the Moon by under 10 arcseconds.
    const double u = (year - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

double LunarEphemeris::CenturiesTT(const engine::DateTime& utc) {
    static const engine::DateTime kJ2000(2000, 1, 1, 12, 0, 0);
    const double days = (utc - kJ2000).TotalDays();
    const double year = 2000.0 + days / 365.25;
    return (days + DeltaTSeconds(year) / 86400.0) / 36525.0;
}

LunarEphemeris::EclipticPlace LunarEphemeris::MoonEcliptic(double T) {
    // Fundamental arguments, Meeus eqs. 47.1-47.5, degrees.
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    const double Lp = 218.3164477 + 481267.88123421 * T - 0.0015786 * T2 + T3 / 538841.0 - T4 / 65194000.0;
    const double D = 297.8501921 + 445267.1114034 * T - 0.0018819 * T2 + T3 / 545868.0 - T4 / 113065000.0;
    const double M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000.0;
    const double Mp = 134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 / 69699.0 - T4 / 14712000.0;
    const double F = 93.2720950 + 483202.0175233 * T - 0.0036539 * T2 - T3 / 3526000.0 + T4 / 863310000.0;
    const double A1 = 119.75 + 131.849 * T;
    const double A2 = 53.09 + 479264.290 * T;
    const double A3 = 313.45 + 481266.484 * T;
    // The Earth's orbital eccentricity decreases: terms in M are scaled by E, in 2M by E^2 (eq. 47.6).
    const double E = 1.0 - 0.002516 * T - 0.0000074 * T2;
    const double Dr = NormDeg(D) * kRad, Mr = NormDeg(M) * kRad, Mpr = NormDeg(Mp) * kRad, Fr = NormDeg(F) * kRad;

    double sumL = 0, sumR = 0, sumB = 0;
    for (const LrTerm& t : kLr) {
        const double arg = t.d * Dr + t.m * Mr + t.mp * Mpr + t.f * Fr;
        const double e = t.m == 0 ? 1.0 : (t.m == 1 || t.m == -1 ? E : E * E);
        sumL += e * t.sinL * std::sin(arg);
        sumR += e * t.cosR * std::cos(arg);
    }
    for (const BTerm& t : kB) {
        const double arg = t.d * Dr + t.m * Mr + t.mp * Mpr + t.f * Fr;
        const double e = t.m == 0 ? 1.0 : (t.m == 1 || t.m == -1 ? E : E * E);
        sumB += e * t.sinB * std::sin(arg);
    }
    // Venus, Jupiter and the flattening of the Earth (Meeus, after table 47.B).
    const double Lpr = NormDeg(Lp) * kRad;
    sumL += 3958 * std::sin(A1 * kRad) + 1962 * std::sin(Lpr - Fr) + 318 * std::sin(A2 * kRad);
    sumB += -2235 * std::sin(Lpr) + 382 * std::sin(A3 * kRad) + 175 * std::sin(A1 * kRad - Fr) +
            175 * std::sin(A1 * kRad + Fr) + 127 * std::sin(Lpr - Mpr) - 115 * std::sin(Lpr + Mpr);

    EclipticPlace place;
    place.longitudeDeg = NormDeg(Lp + sumL / 1e6);
    place.latitudeDeg = sumB / 1e6;
    place.distanceKm = 385000.56 + sumR / 1000.0;
    return place;
}

double LunarEphemeris::SunApparentLongitude(double T) {
    // Meeus, ch. 25 (low accuracy, 0.01 degree): mean longitude, mean anomaly, equation of the
    // centre; then the aberration (-20.5") and the nutation's main term.
    const double L0 = 280.46646 + T * (36000.76983 + T * 0.0003032);
    const double M = (357.52911 + T * (35999.05029 - T * 0.0001537)) * kRad;
    const double C = (1.914602 - T * (0.004817 + T * 0.000014)) * std::sin(M) + (0.019993 - 0.000101 * T) * std::sin(2 * M) +
                     0.000289 * std::sin(3 * M);
    const double omega = (125.04 - 1934.136 * T) * kRad;
    return NormDeg(L0 + C - 0.00569 - 0.00478 * std::sin(omega));
}

LunarEphemeris::EquatorialPlace LunarEphemeris::MoonEquatorial(double T) {
    const EclipticPlace ecl = MoonEcliptic(T);
    // Ecliptic to equatorial (Meeus, eqs. 13.3 and 13.4), mean obliquity of the date.
    const double eps = MeanObliquityDeg(T) * kRad;
    const double lam = ecl.longitudeDeg * kRad;
    const double bet = ecl.latitudeDeg * kRad;
    const double ra = std::atan2(std::sin(lam) * std::cos(eps) - std::tan(bet) * std::sin(eps), std::cos(lam));
    const double dec = std::asin(std::sin(bet) * std::cos(eps) + std::cos(bet) * std::sin(eps) * std::sin(lam));
    return {NormDeg(ra / kRad), dec / kRad, ecl.distanceKm};
}

double LunarEphemeris::PhaseFraction(const engine::DateTime& utc) {
    // The Moon's elongation in longitude east of the Sun (the phase angle of Meeus, ch. 48, reckoned
    // through the whole cycle), as a fraction of 360 degrees. The Moon's longitude is geometric and
    // the Sun's apparent one carries the aberration: the nutation is common to both and cancels.
    const double T = CenturiesTT(utc);
    const double moon = MoonEcliptic(T).longitudeDeg;
    const double sun = SunApparentLongitude(T) + 0.00478 * std::sin((125.04 - 1934.136 * T) * kRad);
    const double phase = NormDeg(moon - sun) / 360.0;
    return phase >= 1.0 ? 0.0 : phase;
}

int LunarEphemeris::PhaseClass(double phase) {
    const int c = static_cast<int>(std::floor(phase * 8.0 + 0.5));
    return ((c % 8) + 8) % 8;
}

double LunarEphemeris::GreenwichSiderealDegrees(const engine::DateTime& utc) {
    // Meeus, eq. 12.4, with the universal-time day count.
    static const engine::DateTime kJ2000(2000, 1, 1, 12, 0, 0);
    const double days = (utc - kJ2000).TotalDays();
    const double T = days / 36525.0;
    return NormDeg(280.46061837 + 360.98564736629 * days + T * T * (0.000387933 - T / 38710000.0));
}

double LunarEphemeris::MoonAltitude(double latitudeDeg, double longitudeDeg, const engine::DateTime& utc,
                                    double* horizonAltitudeDeg) {
    const EquatorialPlace eq = MoonEquatorial(CenturiesTT(utc));
    const double H = (GreenwichSiderealDegrees(utc) + longitudeDeg - eq.raDeg) * kRad;
    const double phi = latitudeDeg * kRad;
    const double dec = eq.decDeg * kRad;
    const double alt = std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(H)) / kRad;
    if (horizonAltitudeDeg) {
        // h0 = 0.7275 pi - 34' (Meeus, ch. 15): the horizontal parallax pi less the semi-diameter
        // (0.2725 pi) brings the upper limb of the topocentric Moon to the refracted horizon.
        const double parallax = std::asin(6378.14 / eq.distanceKm) / kRad;
        *horizonAltitudeDeg = 0.7275 * parallax - 34.0 / 60.0;
    }
    return alt;
}

namespace {

// Altitude of the upper limb above the refracted horizon, degrees: positive while the Moon is up.
double MoonHeight(double lat, double lon, const engine::DateTime& t) {
    double h0 = 0;
    const double alt = LunarEphemeris::MoonAltitude(lat, lon, t, &h0);
    return alt - h0;
}

}  // namespace

LunarInfo LunarEphemeris::Compute(double latitudeDeg, double longitudeDeg, const engine::DateTime& utc) {
    using engine::TimeSpan;
    LunarInfo info;
    info.phase = PhaseFraction(utc);
    info.phaseClass = PhaseClass(info.phase);

    double prevHeight = MoonHeight(latitudeDeg, longitudeDeg, utc);
    info.aboveHorizon = prevHeight > 0;

    // Bracket each crossing on a 10-minute grid over the coming day, then halve the bracket down to
    // under a second. The Moon's height changes by at most about 2.5 degrees in 10 minutes, and a
    // rise and a set closer than that occur only at latitudes beyond those the app serves.
    const TimeSpan step(10 * TimeSpan::kTicksPerMinute);
    // The day ahead, or what is left of the calendar on its last day.
    const engine::DateTime end = utc.AddClamped(TimeSpan(TimeSpan::kTicksPerDay));
    engine::DateTime prev = utc;
    while (prev < end && !(info.rise && info.set)) {
        engine::DateTime next = prev.AddClamped(step);
        if (next > end) next = end;
        const double height = MoonHeight(latitudeDeg, longitudeDeg, next);
        const bool rising = prevHeight <= 0 && height > 0;
        const bool setting = prevHeight > 0 && height <= 0;
        if ((rising && !info.rise) || (setting && !info.set)) {
            engine::DateTime lo = prev;
            engine::DateTime hi = next;
            while ((hi - lo).Ticks() > TimeSpan::kTicksPerSecond / 2) {
                const engine::DateTime mid = lo + TimeSpan((hi - lo).Ticks() / 2);
                const bool midUp = MoonHeight(latitudeDeg, longitudeDeg, mid) > 0;
                if (midUp == rising) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            // The middle of the last bracket, to the nearest whole second.
            const std::int64_t mid = lo.Ticks() + (hi - lo).Ticks() / 2;
            const std::int64_t sec = TimeSpan::kTicksPerSecond;
            const engine::DateTime when = engine::DateTime::FromTicks(
                std::min((mid + sec / 2) / sec * sec, engine::DateTime::kMaxTicks / sec * sec));
            (rising ? info.rise : info.set) = when;
        }
        prevHeight = height;
        prev = next;
    }
    return info;
}
