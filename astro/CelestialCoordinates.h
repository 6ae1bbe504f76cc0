// Where a star, the Moon, the Sun or a planet stands in the observer's sky at a moment.
//
// Conventions of every function here:
//   * Times are date-times read as universal time. D is the day count (fractional) from
//     2000-01-01 12:00 to the time, T = D / 36525 the same span in Julian centuries.
//   * Longitude in degrees, east positive; latitude in degrees, north positive.
//   * Altitude in degrees above the horizon; azimuth in degrees from north through east, 0..360;
//     right ascension in hours where a parameter says `_ra`, in degrees in PlanetPosData.
//   * All arithmetic is double precision, but the constants are held as single-precision numbers
//     and widened: the degree-to-radian factor is 0.01745329238474369, 2 pi is 6.2831854820251465.
//
//            zenith (+y)
//              |    north (+z, azimuth 0)
//              |   /
//              |  /
//              | /
//              +-------- east (+x, azimuth 90)
//
// The formulas are the low-cost kind (mean sidereal time, a two-term Moon, mean Keplerian elements)
// that the scene can evaluate for every body every frame: a fixed sequence of trigonometric calls,
// no iteration, no allocation.
#pragma once

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/time/DateTime.h"

// The ten solar-system bodies.
enum class PlanetName : int {
    SUN = 0,
    MERCURY = 1,
    VENUS = 2,
    MARS = 3,
    JUPITER = 4,
    SATURN = 5,
    URANUS = 6,
    NEPTUNE = 7,
    PLUTO = 8,
    MOON = 9,
};

// "SUN", "MERCURY", ... "MOON"; "" for a value outside 0..9.
const char* PlanetNameText(PlanetName name);

// A body's computed coordinates.
struct PlanetPosData {
    double ra = 0;        // right ascension, degrees 0..360 (not hours)
    double dec = 0;       // declination, degrees
    double distance = 0;  // from the Earth's centre, astronomical units; 0 from the Moon function
    double az = 0;        // azimuth, degrees 0..360 from north through east
    double alt = 0;       // altitude, degrees
    double ha = 0;        // hour angle: local mean sidereal time - ra, degrees 0..360
};

class CelestialCoordinates {
public:
    CelestialCoordinates() = delete;

    // 2000-01-01 12:00, the epoch of the day count.
    static const engine::DateTime& Epoch();
    // Days from the epoch to `time`.
    static double DayCount(const engine::DateTime& time);

    // (alt, az) of the star at `_ra` hours, `_dec` degrees.
    static engine::Vec2 CalculateHorizontalCoordinatesStar(double _longitude, double _latitude, double _ra,
                                                           double _dec, const engine::DateTime& _time);
    // (alt, az, distance in AU) of the Moon; fills `posData` (its distance stays 0).
    static engine::Vec3 CalculateHorizontalCoordinatesMoon(double _longitude, double _latitude,
                                                           const engine::DateTime& _time, PlanetPosData& posData);
    // (alt, az, distance in AU) of the Sun or a planet (`SUN` .. `PLUTO`); fills `posData`. A value
    // outside 0..8 yields the Sun's place.
    static engine::Vec3 CalculateHorizontalCoordinatesPlanets(double _longitude, double _latitude, PlanetName _name,
                                                              const engine::DateTime& _time, PlanetPosData& posData);

    // An angle in radians reduced to [0, 2 pi).
    static double Mod2Pi(double _angle);
    // True anomaly in radians, [0, 2 pi), from the mean anomaly M (radians) and eccentricity e, by
    // a second-order eccentric anomaly without iteration.
    static double TrueAnomaly(double M, double e);

    // Local mean sidereal angle in degrees for day count D, centuries T and longitude lambda
    // (degrees), reduced to [0, 360] as by repeated steps of 360.
    static double MeanSiderealDegrees(double D, double T, double lambda);
    // Altitude and azimuth in degrees, (alt, az), from hour angle H, declination delta and
    // latitude phi, all in radians. The azimuth is clamped to a number: 0 where it is undefined.
    static engine::Vec2 HorizontalFromRadians(double H, double delta, double phi);
};

// Mean orbital elements at 2000-01-01 12:00 and their rates per Julian century, each held in single
// precision: a (AU), e, and the angles I, node, perihelion, mean longitude in degrees with rates in
// arcseconds per century.
struct OrbitalElements {
    float a, aRate;
    float e, eRate;
    float I, IRate;
    float node, nodeRate;
    float perihelion, perihelionRate;
    float L, LRate;
};

// Row 0 is the Earth (used for SUN), rows 1..8 MERCURY .. PLUTO.
extern const OrbitalElements kOrbitalElements[9];
