// The accurate sky: apparent topocentric places of the stars, the Sun, the Moon and the planets for an
// observer and a universal instant.
//
// A star's J2000 place is moved by its proper motion, displaced by the annual aberration and carried
// by precession and nutation to the true equator and equinox of the date. The Sun and the planets come
// from their series (astro/PlanetSeries.h) with the light time and the aberration, the Moon from the
// Moon library's series (astro/LunarEphemeris.h) with nutation. Every place is then seen from the
// observer on the Earth's surface (parallax: up to a degree for the Moon, 9 arcseconds for the Sun)
// and turned into the horizon by the apparent sidereal angle. No refraction: altitudes are geometric.
//
// Angles in degrees; right ascensions and hour angles 0..360, azimuth from north through east.
#pragma once

#include "astro/CelestialCoordinates.h"
#include "astro/PrecessionNutation.h"
#include "astro/Vec3d.h"
#include "engine/time/DateTime.h"

namespace astro {

// What every place at one instant shares; compute it once per instant.
struct SkyInstant {
    double daysUT = 0;        // universal days from J2000.0
    double T = 0;             // Julian centuries of TT from J2000.0
    Mat3d j2000ToDate;        // nutation x precession: J2000 mean equatorial to true equatorial of date
    Nutation nutation;        // delta psi, delta epsilon (radians)
    double meanObliquity = 0;  // radians
    double gastDeg = 0;       // Greenwich apparent sidereal angle, degrees [0, 360)
    Vec3d earthPosition;      // heliocentric, J2000 equatorial, AU
    Vec3d earthVelocity;      // AU per day

    static SkyInstant At(const engine::DateTime& utc);
    // Only the Earth's orientation (times, matrix, nutation, sidereal angle): the sky root's turn needs
    // no more, and it saves the Earth's series.
    static SkyInstant Orientation(const engine::DateTime& utc);
};

// An apparent topocentric place.
struct ApparentPlace {
    double raDeg = 0;      // of date, 0..360
    double decDeg = 0;
    double distanceAu = 0;  // from the observer; 0 for a star
    double haDeg = 0;       // local apparent hour angle, 0..360
    double altDeg = 0;      // geometric altitude (no refraction)
    double azDeg = 0;       // 0..360 from north through east
};

// A star at the J2000 place `raHours`, `decDeg` (epoch J2000.0) with proper motion in milliarcseconds a
// year (`pmRaCosDec` along the parallel, `pmDec` along the meridian).
ApparentPlace ApparentStar(const SkyInstant& at, double latitudeDeg, double longitudeDeg, double raHours, double decDeg,
                           double pmRaCosDec = 0, double pmDec = 0);
// The Sun, a planet or the Moon.
ApparentPlace ApparentBody(const SkyInstant& at, double latitudeDeg, double longitudeDeg, PlanetName name);

// The direction `u` (unit) as seen by an observer moving with `velocity` (AU per day): the annual
// aberration, to first order in v / c (under 0.001" of error).
Vec3d Aberrate(const Vec3d& u, const Vec3d& velocity);
// The J2000 direction of a star at `raHours`, `decDeg` moved by its proper motion (mas a year along the
// parallel and the meridian) over `years` from J2000.0, taken along the tangent (exact enough for a few
// centuries).
Vec3d MovedByProperMotion(double raHours, double decDeg, double pmRaCosDec, double pmDec, double years);
// The true equatorial direction of date of the J2000 direction `j2000`, with the annual aberration.
Vec3d StarOfDate(const SkyInstant& at, const Vec3d& j2000);
// The local apparent sidereal angle in degrees [0, 360) at the east longitude `longitudeDeg`.
double LocalSiderealDeg(const SkyInstant& at, double longitudeDeg);
// The observer's geocentric position in true equatorial coordinates of date, AU.
Vec3d ObserverPosition(const SkyInstant& at, double latitudeDeg, double longitudeDeg);
// Altitude and azimuth (degrees) from a local hour angle, a declination and a latitude (degrees).
void HorizontalFromEquatorial(double haDeg, double decDeg, double latitudeDeg, double& altDeg, double& azDeg);

// The scene's horizon coordinates (x east, y zenith, z north) of an equatorial direction (x to right
// ascension 0 h, y to 6 h, z to the pole) for the latitude and the local sidereal angle, degrees.
Mat3d HorizonMatrix(double latitudeDeg, double localSiderealDeg);
// The rotation that carries star positions placed with the matrix `stored` (scene coordinates from J2000
// equatorial ones) to where precession, nutation and the Earth's turn put them for the observer at the
// instant: HorizonMatrix(latitude, apparent local sidereal angle) x (nutation x precession) x stored^-1.
Mat3d SkyRootRotation(const SkyInstant& at, const Mat3d& stored, double latitudeDeg, double longitudeDeg);

// The standard altitudes of rising and setting, degrees, for geometric altitudes: a star's or a
// planet's centre under 34' of refraction, and the Sun's upper limb (16' more).
inline constexpr double kStarHorizonDeg = -0.5667;
inline constexpr double kSunHorizonDeg = -0.8333;
// The Moon's: its upper limb with refraction, as the Moon library takes it (0.7275 times the horizontal
// parallax less 34', on the geocentric altitude), seen from the surface: 0.7275 pi - 34' - pi.
double MoonHorizonDeg(double distanceKm);

}  // namespace astro
