// Heliocentric places of the Earth and the planets from their published series: VSOP87 (version B,
// truncated for 1900-2100) for Mercury to Neptune and the Earth, Meeus's periodic terms for Pluto
// (Astronomical Algorithms, ch. 37, valid 1885-2099).
//
// Frame: rectangular, ecliptic and equinox of J2000.0, astronomical units; velocities in AU per day.
// Time: Julian centuries of dynamical time (TT) from J2000.0.
#pragma once

#include "astro/CelestialCoordinates.h"
#include "astro/Vec3d.h"

namespace astro {

struct HeliocentricState {
    Vec3d position;  // AU
    Vec3d velocity;  // AU per day
};

// The Earth's heliocentric state at T.
HeliocentricState EarthState(double T);
// A planet's heliocentric state at T, MERCURY .. PLUTO; the Sun and other values give the origin.
HeliocentricState PlanetState(PlanetName name, double T);

}  // namespace astro
