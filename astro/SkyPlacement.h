// Where a sky direction lies in the scene: the point of altitude `altDeg` and azimuth `azDeg`
// (degrees, azimuth from north through east) on the sphere of radius `radius`, i.e. the rotation
// Euler(-alt, az, 0) applied to (0, 0, radius):
//   x = R cos(alt) sin(az),  y = R sin(alt),  z = R cos(alt) cos(az).
// The one form of this mapping: UtilsAstro::AltAz2Position (with UtilsAstro::Radius) and the scene's
// stars, bodies and figures (with Global::SphereRadius) all call it. Worked in double precision.
#pragma once

#include <cmath>

#include "engine/math/Vec3.h"

inline engine::Vec3 SkyPointFromAltAz(double altDeg, double azDeg, double radius) {
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double alt = altDeg * kRad, az = azDeg * kRad;
    const double c = std::cos(alt);
    return {static_cast<float>(radius * c * std::sin(az)), static_cast<float>(radius * std::sin(alt)),
            static_cast<float>(radius * c * std::cos(az))};
}
