/*
 * Sends each request for a place or a horizon to the model held in s_current. The accurate branch
 * works from an instant prepared by InstantAt, while the simple branch calls CelestialCoordinates
 * directly. Places and risen altitudes must be asked for under the same selection, because the two
 * models use different horizons.
 */
#include "astro/SkyModel.h"

#include "astro/ApparentSky.h"
#include "astro/ProperMotion.h"

namespace {

constexpr double kKmPerAu = 149597870.7;

// The solar system asks for ten bodies at one instant each frame: what they share (the Earth's series,
// nutation, precession) is computed once for that instant. Main thread only, like every caller.
const astro::SkyInstant& InstantAt(const engine::DateTime& utc) {
    // Holds one instant, replaced when another time is asked for, so alternating between two times
    // recomputes on each call. The returned reference is to this storage and its contents change
    // with the next such call. Switching models needs no reset, as the instant depends on utc
    // alone.
    static engine::DateTime s_time;
    static astro::SkyInstant s_instant;
    static bool s_valid = false;
    if (!s_valid || s_time != utc) {
        s_instant = astro::SkyInstant::At(utc);
        s_time = utc;
        s_valid = true;
    }
    return s_instant;
}

}  // namespace

// The match is exact and case-sensitive: "Simple" gives nullopt.
std::optional<SkyModelKind> SkyModel::Parse(std::string_view name) {
    if (name == "accurate") return SkyModelKind::Accurate;
    if (name == "simple") return SkyModelKind::Simple;
    return std::nullopt;
}

const char* SkyModel::Name(SkyModelKind kind) { return kind == SkyModelKind::Simple ? "simple" : "accurate"; }

engine::Vec3 SkyModel::Body(double longitude, double latitude, PlanetName name, const engine::DateTime& utc,
                            PlanetPosData& posData) {
    if (s_current == SkyModelKind::Simple) {
        if (name == PlanetName::MOON) {
            return CelestialCoordinates::CalculateHorizontalCoordinatesMoon(longitude, latitude, utc, posData);
        }
        return CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(longitude, latitude, name, utc, posData);
    }
    // The argument order changes here: this class takes longitude first, the astro functions
    // latitude first.
    const astro::ApparentPlace p = astro::ApparentBody(InstantAt(utc), latitude, longitude, name);
    posData.ra = p.raDeg;
    posData.dec = p.decDeg;
    // The Moon's real distance is still in the returned vector, so RisenAltitude must be given
    // that value and not the 0 in the record.
    posData.distance = name == PlanetName::MOON ? 0 : p.distanceAu;
    posData.ha = p.haDeg;
    posData.alt = p.altDeg;
    posData.az = p.azDeg;
    return {static_cast<float>(p.altDeg), static_cast<float>(p.azDeg), static_cast<float>(p.distanceAu)};
}

engine::Vec2 SkyModel::Star(double longitude, double latitude, double raHours, double decDeg,
                            const engine::DateTime& utc, int hip) {
    if (s_current == SkyModelKind::Simple) {
        return CelestialCoordinates::CalculateHorizontalCoordinatesStar(longitude, latitude, raHours, decDeg, utc);
    }
    // The default hip of 0 skips the search; a star without an entry is placed with zero proper
    // motion.
    const ProperMotion* pm = hip > 0 ? FindProperMotion(hip) : nullptr;
    const astro::ApparentPlace p = astro::ApparentStar(InstantAt(utc), latitude, longitude, raHours, decDeg,
                                                       pm ? pm->pmRaCosDec : 0, pm ? pm->pmDec : 0);
    return {static_cast<float>(p.altDeg), static_cast<float>(p.azDeg)};
}

double SkyModel::RisenAltitude(PlanetName name, double distanceAu) {
    if (s_current == SkyModelKind::Simple) return 0;
    if (name == PlanetName::SUN) return astro::kSunHorizonDeg;
    // The distance arrives in AU but is passed on in kilometres: 0.00257 AU is about 384,000 km.
    if (name == PlanetName::MOON) return astro::MoonHorizonDeg(distanceAu * kKmPerAu);
    return astro::kStarHorizonDeg;
}

// Has to agree with the last case of RisenAltitude, so planets and stars share one horizon.
double SkyModel::RisenAltitudeFixed() { return s_current == SkyModelKind::Simple ? 0 : astro::kStarHorizonDeg; }
