#include "astro/CelestialCoordinates.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace {

// Single-precision constants widened to double, as the scene's formulas hold them.
constexpr double kDeg2Rad = 0.01745329238474369;   // (float)(pi / 180)
constexpr double kRad2Deg = 57.295780181884766;    // (float)(180 / pi)
constexpr double kTwoPi = 6.2831854820251465;      // (float)(2 pi)
constexpr double F(float v) { return static_cast<double>(v); }

}  // namespace

// JPL's approximate Keplerian elements of the major planets (E. M. Standish, valid 1800-2050),
// angle rates in arcseconds per century.
const OrbitalElements kOrbitalElements[9] = {
    // a, rate, e, rate, I, rate, node, rate, perihelion, rate, L, rate
    {1.00000011f, -0.00000005f, 0.01671022f, -0.00003804f, 0.00005f, -46.94f, -11.26064f, -18228.25f, 102.94719f,
     1198.28f, 100.46435f, 129597740.63f},
    {0.38709893f, 0.00000066f, 0.20563069f, 0.00002527f, 7.00487f, -23.51f, 48.33167f, -446.30f, 77.45645f,
     573.57f, 252.25084f, 538101628.29f},
    {0.72333199f, 0.00000092f, 0.00677323f, -0.00004938f, 3.39471f, -2.86f, 76.68069f, -996.89f, 131.53298f,
     -108.80f, 181.97973f, 210664136.06f},
    {1.52366231f, -0.00007221f, 0.09341233f, 0.00011902f, 1.85061f, -25.47f, 49.57854f, -1020.19f, 336.04084f,
     1560.78f, 355.45332f, 68905103.78f},
    {5.20336301f, 0.00060737f, 0.04839266f, -0.00012880f, 1.30530f, -4.15f, 100.55615f, 1217.17f, 14.75385f,
     839.93f, 34.40438f, 10925078.35f},
    {9.53707032f, -0.00301530f, 0.05415060f, -0.00036762f, 2.48446f, 6.11f, 113.71504f, -1591.05f, 92.43194f,
     -1948.89f, 49.94432f, 4401052.95f},
    {19.19126393f, 0.00152025f, 0.04716771f, -0.00019150f, 0.76986f, -2.09f, 74.22988f, -1681.40f, 170.96424f,
     1312.56f, 313.23218f, 1542547.79f},
    {30.06896348f, -0.00125196f, 0.00858587f, 0.00002510f, 1.76917f, -3.64f, 131.72169f, -151.25f, 44.97135f,
     -844.43f, 304.88003f, 786449.21f},
    {39.48168677f, -0.00076912f, 0.24880766f, 0.00006465f, 17.14175f, 11.07f, 110.30347f, -37.33f, 224.06676f,
     -132.25f, 238.92881f, 522747.90f},
};

const char* PlanetNameText(PlanetName name) {
    switch (name) {
        case PlanetName::SUN: return "SUN";
        case PlanetName::MERCURY: return "MERCURY";
        case PlanetName::VENUS: return "VENUS";
        case PlanetName::MARS: return "MARS";
        case PlanetName::JUPITER: return "JUPITER";
        case PlanetName::SATURN: return "SATURN";
        case PlanetName::URANUS: return "URANUS";
        case PlanetName::NEPTUNE: return "NEPTUNE";
        case PlanetName::PLUTO: return "PLUTO";
        case PlanetName::MOON: return "MOON";
    }
    return "";
}

const engine::DateTime& CelestialCoordinates::Epoch() {
    static const engine::DateTime kEpoch(2000, 1, 1, 12, 0, 0);
    return kEpoch;
}

double CelestialCoordinates::DayCount(const engine::DateTime& time) { return (time - Epoch()).TotalDays(); }

double CelestialCoordinates::MeanSiderealDegrees(double D, double T, double lambda) {
    // Mean sidereal time (Meeus, Astronomical Algorithms, ch. 12, eq. 12.4), in the order written.
    double theta = D * F(360.98564736629f) + F(280.46061837f) + T * (T * F(0.000387933f)) +
                   T * (T * T) / F(-38710000.0f) + lambda;
    // Reduced as by repeated steps of 360, in one exact step.
    return engine::ReduceDegreesStepwise(theta);
}

engine::Vec2 CelestialCoordinates::HorizontalFromRadians(double H, double delta, double phi) {
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double sinDelta = std::sin(delta);
    const double alt = std::asin(sinDelta * sinPhi + std::cos(delta) * cosPhi * std::cos(H));
    // Rounding can push the cosine a little past +-1 for an object near the meridian, and at the
    // zenith or at a pole the quotient is 0 / 0: the argument is clamped, and an undefined azimuth
    // is taken as 0, so that no position on the sphere becomes "not a number".
    const double den = std::cos(alt) * cosPhi;
    double A = 0;
    if (den != 0) {
        const double c = (sinDelta - std::sin(alt) * sinPhi) / den;
        A = std::acos(c < -1 ? -1.0 : (c > 1 ? 1.0 : c)) * kRad2Deg;
    }
    const double az = std::sin(H) > 0 ? 360 - A : A;  // west of the meridian when sin H > 0
    return {static_cast<float>(alt * kRad2Deg), static_cast<float>(az)};
}

engine::Vec2 CelestialCoordinates::CalculateHorizontalCoordinatesStar(double _longitude, double _latitude, double _ra,
                                                                      double _dec, const engine::DateTime& _time) {
    const double D = DayCount(_time);
    const double theta = MeanSiderealDegrees(D, D / 36525.0, _longitude);
    double H = theta - 15.0 * _ra;
    if (H < 0) H += 360;
    return HorizontalFromRadians(H * kDeg2Rad, _dec * kDeg2Rad, _latitude * kDeg2Rad);
}

engine::Vec3 CelestialCoordinates::CalculateHorizontalCoordinatesMoon(double _longitude, double _latitude,
                                                                      const engine::DateTime& _time,
                                                                      PlanetPosData& posData) {
    const double D = DayCount(_time);
    // A two-term Moon: mean anomaly, argument of latitude and mean longitude with the equation of
    // the centre and the main latitude term (the leading terms of Meeus, ch. 47).
    const double M = (F(134.963f) + F(13.064993f) * D) * kDeg2Rad;
    const double Fa = (F(93.272f) + F(13.22935f) * D) * kDeg2Rad;
    const double L = (F(218.316f) + F(13.176396f) * D) * kDeg2Rad;
    const double lambda = L + 0.10976375639438629 * std::sin(M);  // 6.289 deg
    const double beta = 0.08950047940015793 * std::sin(Fa);        // 5.128 deg
    const double distanceKm = 385001.0 - 20905.0 * std::cos(M);
    // Ecliptic to equatorial with the obliquity 23.4397 deg (Meeus, ch. 13).
    const double cosEps = 0.9174792249945698;
    const double sinEps = 0.39778369964512555;
    const double alpha = std::atan2(std::sin(lambda) * cosEps - std::tan(beta) * sinEps, std::cos(lambda));
    const double delta = std::asin(std::sin(beta) * cosEps + std::cos(beta) * sinEps * std::sin(lambda));

    posData.ra = alpha * kRad2Deg;
    if (posData.ra < 0) posData.ra += 360;
    posData.dec = delta * kRad2Deg;
    posData.distance = 0;

    // The sky position uses its own sidereal angle, not reduced to a range.
    const double H = (F(280.16f) + F(360.9856235f) * D) * kDeg2Rad + _longitude * kDeg2Rad - alpha;
    const engine::Vec2 altAz = HorizontalFromRadians(H, delta, _latitude * kDeg2Rad);
    posData.alt = altAz.x;
    posData.az = altAz.y;

    const double theta = MeanSiderealDegrees(D, D / 36525.0, _longitude);
    posData.ha = theta - posData.ra;
    if (posData.ha < 0) posData.ha += 360;

    const float distanceAu = static_cast<float>(distanceKm) / 149597872.0f;
    return {altAz.x, altAz.y, distanceAu};
}

double CelestialCoordinates::Mod2Pi(double _angle) {
    const double q = _angle / kTwoPi;
    const double f = static_cast<double>(std::floor(static_cast<float>(q)));
    double r = (q - f) * kTwoPi;
    if (r < 0) r += kTwoPi;
    return r;
}

double CelestialCoordinates::TrueAnomaly(double M, double e) {
    // Eccentric anomaly to second order in e (Meeus, ch. 30, the series solution of Kepler's
    // equation truncated), then the true anomaly from tan(nu / 2) = sqrt((1 + e) / (1 - e)) tan(E / 2).
    const double E = M + e * std::sin(M) * (1 + e * std::cos(M));
    double nu = 2 * std::atan(std::sqrt((1 + e) / (1 - e)) * std::tan(E / 2));
    if (nu < 0) nu += kTwoPi;
    return nu;
}

namespace {

struct Elements {
    double a, e, I, node, perihelion, L;  // AU, -, radians
};

Elements ElementsAt(const OrbitalElements& row, double T) {
    Elements el;
    el.a = F(row.a) + F(row.aRate) * T;
    el.e = F(row.e) + F(row.eRate) * T;
    el.I = (F(row.I) + F(row.IRate) * T / 3600) * kDeg2Rad;
    el.node = (F(row.node) + F(row.nodeRate) * T / 3600) * kDeg2Rad;
    el.perihelion = (F(row.perihelion) + F(row.perihelionRate) * T / 3600) * kDeg2Rad;
    el.L = CelestialCoordinates::Mod2Pi((F(row.L) + F(row.LRate) * T / 3600) * kDeg2Rad);
    return el;
}

}  // namespace

engine::Vec3 CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(double _longitude, double _latitude,
                                                                         PlanetName _name,
                                                                         const engine::DateTime& _time,
                                                                         PlanetPosData& posData) {
    const double D = DayCount(_time);
    const double T = D / 36525.0;
    const int index = static_cast<int>(_name);

    // Earth on its orbit, taken in the ecliptic plane.
    const Elements earth = ElementsAt(kOrbitalElements[0], T);
    const double ME = Mod2Pi(earth.L - earth.perihelion);
    const double nuE = TrueAnomaly(ME, earth.e);
    const double rE = earth.a * (1 - earth.e * earth.e) / (1 + earth.e * std::cos(nuE));
    const double X = rE * std::cos(earth.perihelion + nuE);
    const double Y = rE * std::sin(earth.perihelion + nuE);

    // The body's heliocentric ecliptic place (Meeus, ch. 33, from the orbital elements).
    double xh = 0, yh = 0, zh = 0;
    if (index >= 1 && index <= 8) {
        const Elements el = ElementsAt(kOrbitalElements[index], T);
        const double M = Mod2Pi(el.L - el.perihelion);
        const double nu = TrueAnomaly(M, el.e);
        const double r = el.a * (1 - el.e * el.e) / (1 + el.e * std::cos(nu));
        const double u = el.perihelion + nu - el.node;
        const double cosNode = std::cos(el.node);
        const double sinNode = std::sin(el.node);
        const double cosU = std::cos(u);
        const double sinU = std::sin(u);
        const double cosI = std::cos(el.I);
        xh = r * (cosNode * cosU - sinNode * sinU * cosI);
        yh = r * (sinNode * cosU + cosNode * sinU * cosI);
        zh = r * sinU * std::sin(el.I);
    }
    // SUN (and any value outside 0..8: all elements 0, r = 0) sits at the heliocentric origin.

    const double x = xh - X;
    const double y = yh - Y;
    const double z = zh;
    // Equatorial, obliquity 23.439281 deg.
    const double cosEps = 0.9174821294152371;
    const double sinEps = 0.39777700059666854;
    const double xq = x;
    const double yq = y * cosEps - z * sinEps;
    const double zq = y * sinEps + z * cosEps;

    const double alpha = Mod2Pi(std::atan2(yq, xq));
    const double delta = std::atan(zq / std::sqrt(xq * xq + yq * yq));
    const double distance = std::sqrt(xq * xq + yq * yq + zq * zq);

    posData.ra = alpha * kRad2Deg;
    posData.dec = delta * kRad2Deg;
    posData.distance = distance;
    const double theta = MeanSiderealDegrees(D, T, _longitude);
    posData.ha = theta - posData.ra;
    if (posData.ha < 0) posData.ha += 360;

    const engine::Vec2 altAz = HorizontalFromRadians(posData.ha * kDeg2Rad, posData.dec * kDeg2Rad, _latitude * kDeg2Rad);
    posData.alt = altAz.x;
    posData.az = altAz.y;
    return {altAz.x, altAz.y, static_cast<float>(distance)};
}
