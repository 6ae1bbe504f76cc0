// Which model places the sky, and the places it gives.
//
//   * accurate (the default): apparent topocentric places (astro/ApparentSky.h), risings and settings
//     at the standard altitudes, found to the second;
//   * simple: the low-cost formulas of CelestialCoordinates (mean sidereal time, a two-term Moon, mean
//     Keplerian elements), with the horizon at altitude 0 and the hourly-then-minute search.
//
// The preference "skyModel" = "simple" selects the simple model at start-up (UtilsAstro::Init), and
// `quorvia-sky --model simple` in the sky tool. Every caller that places a body goes through here, so
// the scene, the texts and the tool always speak of the same sky.
#pragma once

#include <optional>
#include <string_view>

#include "astro/CelestialCoordinates.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/time/DateTime.h"

enum class SkyModelKind { Accurate, Simple };

class SkyModel {
public:
    SkyModel() = delete;

    static SkyModelKind Current() { return s_current; }
    static void Select(SkyModelKind kind) { s_current = kind; }
    static bool IsAccurate() { return s_current == SkyModelKind::Accurate; }
    // "accurate" or "simple"; nullopt for anything else.
    static std::optional<SkyModelKind> Parse(std::string_view name);
    static const char* Name(SkyModelKind kind);

    // (alt, az, distance in AU) of a body from the current model, filling `posData` as the
    // CelestialCoordinates functions do (the Moon's record keeps distance 0).
    static engine::Vec3 Body(double longitude, double latitude, PlanetName name, const engine::DateTime& utc,
                             PlanetPosData& posData);
    // (alt, az) of a star at its J2000 place; in the accurate model with its proper motion when `hip`
    // is the Hipparcos number of a fast star (astro/ProperMotion.h).
    static engine::Vec2 Star(double longitude, double latitude, double raHours, double decDeg,
                             const engine::DateTime& utc, int hip = 0);
    // The altitude (degrees) a body's place from Body must exceed to count as risen: 0 in the simple
    // model; the standard altitudes in the accurate one (the Moon's depends on its distance).
    static double RisenAltitude(PlanetName name, double distanceAu);
    // The same for a star, nebula or constellation.
    static double RisenAltitudeFixed();

private:
    inline static SkyModelKind s_current = SkyModelKind::Accurate;
};
