#include "astro/PlanetMagnitude.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "astro/Vec3d.h"

namespace astro {

namespace {

// H and the phase polynomial c1 i + c2 i^2 + c3 i^3 of each planet, MERCURY .. PLUTO.
struct Photometry {
    double h, c1, c2, c3;
};
constexpr Photometry kPlanets[] = {
    {-0.42, 0.0380, -0.000273, 0.000002},  // Mercury
    {-4.40, 0.0009, 0.000239, -0.00000065},  // Venus
    {-1.52, 0.016, 0, 0},                  // Mars
    {-9.40, 0.005, 0, 0},                  // Jupiter
    {-8.88, 0.044, 0, 0},                  // Saturn (the globe; its rings brighten it by up to a magnitude)
    {-7.19, 0.002, 0, 0},                  // Uranus
    {-6.87, 0, 0, 0},                      // Neptune
    {-1.01, 0.041, 0, 0},                  // Pluto
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double PlanetMagnitude(PlanetName planet, double sunDistance, double earthDistance, double phaseDeg) {
    const int index = static_cast<int>(planet) - static_cast<int>(PlanetName::MERCURY);
    if (index < 0 || index >= static_cast<int>(std::size(kPlanets))) return kNaN;
    if (!(sunDistance > 0) || !(earthDistance > 0) || !std::isfinite(phaseDeg)) return kNaN;
    const Photometry& p = kPlanets[index];
    const double i = std::clamp(phaseDeg, 0.0, 180.0);
    return p.h + 5.0 * std::log10(sunDistance * earthDistance) + i * (p.c1 + i * (p.c2 + i * p.c3));
}

double PlanetMagnitude(PlanetName planet, const PlanetPosData& body, const PlanetPosData& sun) {
    if (!(body.distance > 0) || !(sun.distance > 0)) return kNaN;
    const Vec3d toBody = FromSpherical(body.ra * kDegD, body.dec * kDegD, body.distance);
    const Vec3d toSun = FromSpherical(sun.ra * kDegD, sun.dec * kDegD, sun.distance);
    const double r = (toBody - toSun).Length();
    const double delta = body.distance, big = sun.distance;
    // The angle at the planet between the Sun and the Earth.
    const double cosPhase = std::clamp((r * r + delta * delta - big * big) / (2.0 * r * delta), -1.0, 1.0);
    return PlanetMagnitude(planet, r, delta, std::acos(cosPhase) / kDegD);
}

}  // namespace astro
