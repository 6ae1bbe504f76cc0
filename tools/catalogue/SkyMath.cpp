/*
 * Holds the angle arithmetic and number formatting of the catalogue as functions without shared
 * state. Interfaces take degrees, and radians appear only inside a function. The text formatters
 * round once to a whole number of their smallest unit and then split that integer, so no field can
 * show 60. Values that cannot be computed from a parallax come back as nullopt.
 */
#include "tools/catalogue/SkyMath.h"

#include <cmath>
#include <cstdio>

namespace catalogue {

double NormalizeDeg(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    // Adding 360 to a tiny negative such as -1e-20 rounds to exactly 360.0, which lies outside the
    // range.
    if (r >= 360.0) r -= 360.0;
    return r;
}

double WrapDeg180(double deg) {
    double r = NormalizeDeg(deg);
    // 180 stays as it is, while 181 becomes -179.
    if (r > 180.0) r -= 360.0;
    return r;
}

double SeparationDeg(const RaDec& a, const RaDec& b) {
    // Haversine form: well conditioned for the arcsecond distances the star match compares.
    const double d1 = a.decDeg * kDegToRad, d2 = b.decDeg * kDegToRad;
    // Needs no wrapping at 0h: the squared sine of half the difference repeats every 360 degrees.
    const double dRa = (b.raDeg - a.raDeg) * kDegToRad;
    const double sDec = std::sin((d2 - d1) / 2), sRa = std::sin(dRa / 2);
    const double h = sDec * sDec + std::cos(d1) * std::cos(d2) * sRa * sRa;
    // Rounding can push h just above 1 for opposite directions, where asin would give NaN.
    return 2.0 * std::asin(std::sqrt(std::fmin(1.0, h))) * kRadToDeg;
}

std::string FormatRaText(double raDeg) {
    constexpr long long kTenthsPerDay = 24LL * 3600 * 10;
    long long tenths = std::llround(NormalizeDeg(raDeg) / 15.0 * 36000.0 + 1e-6);
    // 359.99999° rounds up to 864000 tenths, a full day, and must read 00h.
    tenths %= kTenthsPerDay;
    const long long h = tenths / 36000, m = (tenths / 600) % 60, s10 = tenths % 600;
    char text[32];
    std::snprintf(text, sizeof text, "%02lldh %02lldm %02lld.%llds", h, m, s10 / 10, s10 % 10);
    return text;
}

std::string FormatDecText(double decDeg) {
    // The nudge of a millionth of an arcsecond makes a decimal 59.5″, which binary floating point
    // may hold as 59.4999999…, round up as written.
    const long long total = std::llround(std::fabs(decDeg) * 3600.0 + 1e-6);
    // The sign is kept apart from the magnitude, as the degrees alone would lose it for -0.299°. A
    // value of -0.0001° is 0.36″, rounds to zero and reads "+".
    const bool negative = decDeg < 0 && total > 0;
    const long long d = total / 3600, m = (total / 60) % 60, s = total % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%s%02lld\u00B0 %02lld\u2032 %02lld\u2033", negative ? "\u2212" : "+", d, m, s);
    return text;
}

std::optional<double> DistanceLy(std::optional<double> parallaxMas) {
    // Written as a negated comparison so that NaN is refused too.
    if (!parallaxMas || !(*parallaxMas > 0)) return std::nullopt;
    return 3261.56 / *parallaxMas;
}

std::optional<double> AbsoluteMagnitude(double apparentMag, std::optional<double> parallaxMas) {
    if (!parallaxMas || !(*parallaxMas > 0)) return std::nullopt;
    // At 100 mas (10 parsecs) the logarithm is -1, so the two terms of 5 cancel and the result
    // equals the apparent magnitude.
    return apparentMag + 5.0 + 5.0 * std::log10(*parallaxMas / 1000.0);
}

std::string FormatFixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // "-0.00" is a rounding artefact; the catalogue shows it as zero.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

RaDec PrecessJ2000ToB1875(const RaDec& j2000) {
    // Besselian epoch B1875.0 as a Julian date, and Julian centuries from J2000 to it.
    constexpr double kJdB1875 = 2405889.258550475;
    // About -1.25 centuries; the negative sign makes the angles below run back in time.
    constexpr double t = (kJdB1875 - 2451545.0) / 36525.0;
    const double zetaSec = 2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t;
    const double zSec = 2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t;
    const double thetaSec = 2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t;
    const double zeta = zetaSec / 3600.0 * kDegToRad, z = zSec / 3600.0 * kDegToRad;
    const double theta = thetaSec / 3600.0 * kDegToRad;
    const double a0 = j2000.raDeg * kDegToRad, d0 = j2000.decDeg * kDegToRad;
    // a, b and c are the components of the rotated unit vector: atan2(a, b) keeps the right
    // quadrant and c is the sine of the new declination.
    const double a = std::cos(d0) * std::sin(a0 + zeta);
    const double b = std::cos(theta) * std::cos(d0) * std::cos(a0 + zeta) - std::sin(theta) * std::sin(d0);
    const double c = std::sin(theta) * std::cos(d0) * std::cos(a0 + zeta) + std::cos(theta) * std::sin(d0);
    RaDec out;
    out.raDeg = NormalizeDeg((std::atan2(a, b) + z) * kRadToDeg);
    // Close to a pole rounding can take c past ±1, where asin gives NaN.
    out.decDeg = std::asin(std::fmax(-1.0, std::fmin(1.0, c))) * kRadToDeg;
    return out;
}

RaDec OffsetOnSky(const RaDec& centre, double eastDeg, double northDeg) {
    const double xi = eastDeg * kDegToRad, eta = northDeg * kDegToRad;
    const double d0 = centre.decDeg * kDegToRad;
    const double denom = std::cos(d0) - eta * std::sin(d0);
    // Past a pole `denom` turns negative, and atan2 then moves the right ascension to the far
    // side, which a plain quotient would miss.
    const double dRa = std::atan2(xi, denom);
    const double dec = std::atan2(std::sin(d0) + eta * std::cos(d0), std::sqrt(xi * xi + denom * denom));
    return {centre.raDeg + dRa * kRadToDeg, dec * kRadToDeg};
}

}  // namespace catalogue
