// Angles and texts of the catalogue builder.
//
// Units are in every name: right ascension in degrees (raDeg) or hours (raHours), declination in
// degrees (decDeg), parallax in milliarcseconds (parallaxMas), proper motion in milliarcseconds per
// year. Positions are equatorial, mean equator and equinox J2000 unless a name says B1875.
#pragma once

#include <optional>
#include <string>

namespace catalogue {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Right ascension or declination pair in degrees.
struct RaDec {
    double raDeg = 0;
    double decDeg = 0;
};

// `deg` brought into [0, 360).
double NormalizeDeg(double deg);

// `deg` brought into (-180, 180].
double WrapDeg180(double deg);

// Great-circle distance between two directions, degrees.
double SeparationDeg(const RaDec& a, const RaDec& b);

// Right ascension as text in hours, minutes and tenths of seconds: "06h 45m 08.9s". The value is rounded
// to a tenth of a second first, so 59.95 s carries into the next minute (and 24h wraps to 00h).
std::string FormatRaText(double raDeg);

// Declination as text with its sign, degrees, arcminutes and whole arcseconds: "−16° 42′ 58″",
// "+07° 24′ 25″". Rounded to a whole arcsecond first, so 59.5″ carries into the next arcminute; the sign
// comes from the value, so −0.299° reads "−00° 17′ 57″" (a value that rounds to zero reads "+").
std::string FormatDecText(double decDeg);

// Distance in light years from a parallax in milliarcseconds: 3261.56 / parallax. None when the
// parallax is missing or not positive.
std::optional<double> DistanceLy(std::optional<double> parallaxMas);

// Absolute magnitude from the apparent one and the parallax: M = m + 5 + 5 log10(parallax / 1000).
// None when the parallax is missing or not positive.
std::optional<double> AbsoluteMagnitude(double apparentMag, std::optional<double> parallaxMas);

// A number as text with `decimals` digits after the point ("8.60", "-1.44"); -0.00 reads "0.00".
std::string FormatFixed(double value, int decimals);

// Precesses a J2000 position to the mean equator and equinox of B1875.0, the epoch in which the
// constellation boundaries run along lines of constant right ascension and declination. Rigorous
// precession with the IAU 1976 angles zeta, z and theta (Meeus, Astronomical Algorithms, ch. 21).
RaDec PrecessJ2000ToB1875(const RaDec& j2000);

// The direction at offsets (eastDeg, northDeg) in the tangent plane at `centre` (inverse gnomonic
// projection). Right ascension is returned continuous with the centre's (it may leave 0..360 by the
// offset), so that averaging nearby corners never jumps across 0h.
RaDec OffsetOnSky(const RaDec& centre, double eastDeg, double northDeg);

}  // namespace catalogue
