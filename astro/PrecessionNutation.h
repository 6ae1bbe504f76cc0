// The slow turns of the Earth's axis: precession and nutation, which carry the mean equator and
// equinox of J2000.0 (where the catalogue's places are given) to the true equator and equinox of the
// date, and the obliquity of the ecliptic.
//
// Precession: the angles zeta, z, theta of Lieske et al. (1977, IAU 1976), as in Meeus, Astronomical
// Algorithms, eq. 21.2. Nutation: the 17 largest terms of the IAU 1980 series (Meeus, table 22.A);
// the omitted terms add up to under 0.5 arcsecond.
#pragma once

#include "astro/Vec3d.h"

namespace astro {

struct Nutation {
    double longitude = 0;  // delta psi, radians
    double obliquity = 0;  // delta epsilon, radians
};

// Mean obliquity of the ecliptic of date in radians (Meeus, eq. 22.2), T centuries of TT from J2000.
double MeanObliquity(double T);
// Nutation in longitude and in obliquity at T.
Nutation NutationAt(double T);
// The precession matrix P: J2000 mean equatorial coordinates to mean coordinates of date.
Mat3d PrecessionMatrix(double T);
// The nutation matrix N: mean to true equatorial coordinates of date, for the mean obliquity `eps0`.
Mat3d NutationMatrix(const Nutation& n, double eps0);
// Ecliptic to equatorial coordinates for the obliquity `eps` (radians).
Mat3d EclipticToEquatorial(double eps);

// The obliquity of J2000.0, 23 26' 21.448".
inline constexpr double kObliquityJ2000 = (23.0 + 26.0 / 60 + 21.448 / 3600) * kDegD;

}  // namespace astro
