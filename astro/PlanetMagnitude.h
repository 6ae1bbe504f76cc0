// The apparent magnitude of a planet from where it, the Sun and the Earth stand: the usual
// photometric formulas V = H + 5 log10(r * delta) + a phase term in the phase angle i (degrees),
// with r the planet's distance from the Sun and delta from the Earth (AU). Saturn's rings and the
// planets' seasons are left out: the result is good to a few tenths of a magnitude, enough to tell
// which planets a bright sky leaves visible.
#pragma once

#include "astro/CelestialCoordinates.h"

namespace astro {

// The magnitude of `planet` (MERCURY .. PLUTO) at distances `sunDistance` (r) and `earthDistance`
// (delta) with phase angle `phaseDeg`; NaN for the Sun, the Moon or distances that are not positive.
double PlanetMagnitude(PlanetName planet, double sunDistance, double earthDistance, double phaseDeg);

// The same from the computed geocentric places of the planet and of the Sun (right ascensions and
// declinations in degrees, distances in AU); NaN when either has no distance.
double PlanetMagnitude(PlanetName planet, const PlanetPosData& body, const PlanetPosData& sun);

}  // namespace astro
