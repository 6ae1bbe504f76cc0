/*
 * Builds the rotations between the reference frames from polynomials in T and a short periodic
 * series. NutationAt supplies the two small angles that NutationMatrix combines with the mean
 * obliquity, so both must be taken at the same T. Angles leave here in radians, though the
 * coefficients are in degrees or arcseconds.
 */
#include "astro/PrecessionNutation.h"

#include <cmath>

namespace astro {

namespace {

// One term of the nutation series: multiples of the arguments D, M, M', F, Omega and the coefficients
// in units of 0.0001 arcsecond (sine of longitude with its rate per century, cosine of obliquity with
// its rate).
struct NutationTerm {
    signed char d, m, mp, f, om;
    double psi, psiT, eps, epsT;
};

constexpr NutationTerm kNutation[] = {
    {0, 0, 0, 0, 1, -171996, -174.2, 92025, 8.9},  {-2, 0, 0, 2, 2, -13187, -1.6, 5736, -3.1},
    {0, 0, 0, 2, 2, -2274, -0.2, 977, -0.5},       {0, 0, 0, 0, 2, 2062, 0.2, -895, 0.5},
    {0, 1, 0, 0, 0, 1426, -3.4, 54, -0.1},         {0, 0, 1, 0, 0, 712, 0.1, -7, 0},
    {-2, 1, 0, 2, 2, -517, 1.2, 224, -0.6},        {0, 0, 0, 2, 1, -386, -0.4, 200, 0},
    {0, 0, 1, 2, 2, -301, 0, 129, -0.1},           {-2, -1, 0, 2, 2, 217, -0.5, -95, 0.3},
    {-2, 0, 1, 0, 0, -158, 0, 0, 0},               {-2, 0, 0, 2, 1, 129, 0.1, -70, 0},
    {0, 0, -1, 2, 2, 123, 0, -53, 0},              {2, 0, 0, 0, 0, 63, 0, 0, 0},
    {0, 0, 1, 0, 1, 63, 0.1, -33, 0},              {2, 0, -1, 2, 2, -59, 0, 26, 0},
    {0, 0, -1, 0, 1, -58, -0.1, 32, 0},
};

}  // namespace

double MeanObliquity(double T) {
    // The correction is nested in powers of T: at T = 1 the obliquity has dropped by 46.8150 +
    // 0.00059 - 0.001813 = 46.813777 arcseconds.
    return kObliquityJ2000 - (46.8150 + T * (0.00059 - T * 0.001813)) * T * kArcsecD;
}

Nutation NutationAt(double T) {
    // Fundamental arguments (Meeus, ch. 22), degrees.
    const double T2 = T * T, T3 = T2 * T;
    const double D = 297.85036 + 445267.111480 * T - 0.0019142 * T2 + T3 / 189474;
    const double M = 357.52772 + 35999.050340 * T - 0.0001603 * T2 - T3 / 300000;
    const double Mp = 134.96298 + 477198.867398 * T + 0.0086972 * T2 + T3 / 56250;
    const double F = 93.27191 + 483202.017538 * T - 0.0036825 * T2 + T3 / 327270;
    const double Om = 125.04452 - 1934.136261 * T + 0.0020708 * T2 + T3 / 450000;
    double psi = 0, eps = 0;
    for (const NutationTerm& t : kNutation) {
        const double arg = (t.d * D + t.m * M + t.mp * Mp + t.f * F + t.om * Om) * kDegD;
        psi += (t.psi + t.psiT * T) * std::sin(arg);
        eps += (t.eps + t.epsT * T) * std::cos(arg);
    }
    // The sums are in units of 0.0001 arcsecond: a psi of -171996 means -17.1996 arcseconds before
    // the change to radians.
    return {psi * 1e-4 * kArcsecD, eps * 1e-4 * kArcsecD};
}

Mat3d PrecessionMatrix(double T) {
    const double zeta = (2306.2181 + (0.30188 + 0.017998 * T) * T) * T * kArcsecD;
    const double z = (2306.2181 + (1.09468 + 0.018203 * T) * T) * T * kArcsecD;
    const double theta = (2004.3109 - (0.42665 + 0.041833 * T) * T) * T * kArcsecD;
    // The rightmost turn acts first, so the factors cannot be swapped. All three angles have a
    // factor T, which makes this the identity at J2000.
    return Mat3d::R3(-z) * Mat3d::R2(theta) * Mat3d::R3(-zeta);
}

Mat3d NutationMatrix(const Nutation& n, double eps0) {
    // Goes to the ecliptic with the mean obliquity, shifts the longitude there, and returns with
    // the true obliquity. Passing an eps0 that already includes nutation would count it twice.
    return Mat3d::R1(-(eps0 + n.obliquity)) * Mat3d::R3(-n.longitude) * Mat3d::R1(eps0);
}

Mat3d EclipticToEquatorial(double eps) { return Mat3d::R1(-eps); }

}  // namespace astro
