// Time scales and the Earth's turn for the accurate sky: universal time to dynamical time, and the
// Greenwich sidereal angle in double precision.
//
// Every function takes a universal date-time (or a day count of universal time from J2000.0,
// 2000-01-01 12:00 UT) and computes in double precision with exact decimal constants.
#pragma once

#include "engine/time/DateTime.h"

namespace astro {

// Days of universal time from 2000-01-01 12:00 to `utc`.
double DaysUT(const engine::DateTime& utc);
// Delta T = TT - UT in seconds for a decimal year: the polynomials of Espenak and Meeus (2006) over
// 1900-2150, fitted to the observed values up to 2005 and the long-term parabola beyond.
double DeltaTSeconds(double year);
// Julian centuries of dynamical time (TT) from J2000.0 for `daysUT` days of universal time.
double CenturiesTT(double daysUT);
// Greenwich mean sidereal angle in degrees, [0, 360), for `daysUT` days of universal time (IAU 1982,
// the expression of Meeus, Astronomical Algorithms, eq. 12.4, with the whole days taken apart so that
// no precision is lost far from 2000).
double GreenwichMeanSiderealDeg(double daysUT);

}  // namespace astro
