#include "astro/ApparentSky.h"

#include <cmath>

#include "astro/LunarEphemeris.h"
#include "astro/PlanetSeries.h"
#include "astro/SkyTime.h"

namespace astro {

namespace {

// The speed of light in AU per day (IAU 2009: 299792.458 km/s, AU 149597870.7 km).
constexpr double kLightAuPerDay = 173.1446326846693;
constexpr double kKmPerAu = 149597870.7;
// The Earth's equatorial radius (km) and flattening (WGS 84).
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kFlattening = 1.0 / 298.257223563;

const Mat3d& EclipticJ2000ToEquatorial() {
    static const Mat3d m = EclipticToEquatorial(kObliquityJ2000);
    return m;
}

double Wrap360(double deg) {
    deg = std::fmod(deg, 360.0);
    return deg < 0 ? deg + 360.0 : deg;
}

// The topocentric place of a geocentric true-of-date position `geo` (AU).
ApparentPlace Topocentric(const SkyInstant& at, double latitudeDeg, double longitudeDeg, const Vec3d& geo) {
    const Vec3d topo = geo - ObserverPosition(at, latitudeDeg, longitudeDeg);
    double ra = 0, dec = 0;
    ToSpherical(topo, ra, dec);
    ApparentPlace p;
    p.raDeg = ra / kDegD;
    p.decDeg = dec / kDegD;
    p.distanceAu = topo.Length();
    p.haDeg = Wrap360(LocalSiderealDeg(at, longitudeDeg) - p.raDeg);
    HorizontalFromEquatorial(p.haDeg, p.decDeg, latitudeDeg, p.altDeg, p.azDeg);
    return p;
}

}  // namespace

SkyInstant SkyInstant::At(const engine::DateTime& utc) {
    SkyInstant s = Orientation(utc);
    const HeliocentricState earth = EarthState(s.T);
    s.earthPosition = EclipticJ2000ToEquatorial() * earth.position;
    s.earthVelocity = EclipticJ2000ToEquatorial() * earth.velocity;
    return s;
}

SkyInstant SkyInstant::Orientation(const engine::DateTime& utc) {
    SkyInstant s;
    s.daysUT = DaysUT(utc);
    s.T = CenturiesTT(s.daysUT);
    s.meanObliquity = MeanObliquity(s.T);
    s.nutation = NutationAt(s.T);
    s.j2000ToDate = NutationMatrix(s.nutation, s.meanObliquity) * PrecessionMatrix(s.T);
    // The equation of the equinoxes turns mean sidereal time into apparent.
    s.gastDeg = Wrap360(GreenwichMeanSiderealDeg(s.daysUT) +
                        s.nutation.longitude * std::cos(s.meanObliquity + s.nutation.obliquity) / kDegD);
    return s;
}

Mat3d HorizonMatrix(double latitudeDeg, double localSiderealDeg) {
    // R3(lst) gives (cos d cos H, -cos d sin H, sin d) for the hour angle H = lst - ra; then east is the
    // second of these, the zenith and north the first and third seen from the latitude.
    const double c = std::cos(latitudeDeg * kDegD), s = std::sin(latitudeDeg * kDegD);
    Mat3d toHorizon;
    toHorizon.m[0][0] = 0, toHorizon.m[0][1] = 1, toHorizon.m[0][2] = 0;
    toHorizon.m[1][0] = c, toHorizon.m[1][1] = 0, toHorizon.m[1][2] = s;
    toHorizon.m[2][0] = -s, toHorizon.m[2][1] = 0, toHorizon.m[2][2] = c;
    return toHorizon * Mat3d::R3(localSiderealDeg * kDegD);
}

Mat3d SkyRootRotation(const SkyInstant& at, const Mat3d& stored, double latitudeDeg, double longitudeDeg) {
    return HorizonMatrix(latitudeDeg, LocalSiderealDeg(at, longitudeDeg)) * at.j2000ToDate * stored.Transposed();
}

double LocalSiderealDeg(const SkyInstant& at, double longitudeDeg) { return Wrap360(at.gastDeg + longitudeDeg); }

Vec3d ObserverPosition(const SkyInstant& at, double latitudeDeg, double longitudeDeg) {
    // Geocentric place of a point at sea level on the ellipsoid (Meeus, ch. 11).
    const double phi = latitudeDeg * kDegD;
    const double u = std::atan((1 - kFlattening) * std::tan(phi));
    const double rhoSin = (1 - kFlattening) * std::sin(u);
    const double rhoCos = std::cos(u);
    const double lst = LocalSiderealDeg(at, longitudeDeg) * kDegD;
    const double r = kEarthRadiusKm / kKmPerAu;
    return {r * rhoCos * std::cos(lst), r * rhoCos * std::sin(lst), r * rhoSin};
}

void HorizontalFromEquatorial(double haDeg, double decDeg, double latitudeDeg, double& altDeg, double& azDeg) {
    const double H = haDeg * kDegD, d = decDeg * kDegD, phi = latitudeDeg * kDegD;
    const double sinAlt = std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(H);
    altDeg = std::asin(sinAlt < -1 ? -1 : (sinAlt > 1 ? 1 : sinAlt)) / kDegD;
    const double y = -std::cos(d) * std::sin(H);
    const double x = std::sin(d) * std::cos(phi) - std::cos(d) * std::cos(H) * std::sin(phi);
    azDeg = (x == 0 && y == 0) ? 0 : Wrap360(std::atan2(y, x) / kDegD);
}

Vec3d Aberrate(const Vec3d& u, const Vec3d& velocity) {
    const Vec3d beta = velocity * (1.0 / kLightAuPerDay);
    return (u + beta - u * u.Dot(beta)).Normalized();
}

Vec3d MovedByProperMotion(double raHours, double decDeg, double pmRaCosDec, double pmDec, double years) {
    const double mas = kArcsecD / 1000.0;
    const double dec = decDeg * kDegD + pmDec * mas * years;
    const double cosDec = std::cos(decDeg * kDegD);
    const double ra = raHours * 15 * kDegD + (cosDec > 1e-9 ? pmRaCosDec * mas * years / cosDec : 0);
    return FromSpherical(ra, dec);
}

Vec3d StarOfDate(const SkyInstant& at, const Vec3d& j2000) {
    return at.j2000ToDate * Aberrate(j2000, at.earthVelocity);
}

ApparentPlace ApparentStar(const SkyInstant& at, double latitudeDeg, double longitudeDeg, double raHours, double decDeg,
                           double pmRaCosDec, double pmDec) {
    const Vec3d ofDate = StarOfDate(at, MovedByProperMotion(raHours, decDeg, pmRaCosDec, pmDec, at.T * 100.0));
    double raDate = 0, decDate = 0;
    ToSpherical(ofDate, raDate, decDate);
    ApparentPlace p;
    p.raDeg = raDate / kDegD;
    p.decDeg = decDate / kDegD;
    p.haDeg = Wrap360(LocalSiderealDeg(at, longitudeDeg) - p.raDeg);
    HorizontalFromEquatorial(p.haDeg, p.decDeg, latitudeDeg, p.altDeg, p.azDeg);
    return p;
}

ApparentPlace ApparentBody(const SkyInstant& at, double latitudeDeg, double longitudeDeg, PlanetName name) {
    if (name == PlanetName::MOON) {
        // The Moon library's place is referred to the mean ecliptic and equinox of date, with the light
        // time within it; nutation makes it apparent.
        const LunarEphemeris::EclipticPlace m = LunarEphemeris::MoonEcliptic(at.T);
        const Vec3d ecliptic = FromSpherical(m.longitudeDeg * kDegD, m.latitudeDeg * kDegD, m.distanceKm / kKmPerAu);
        const Vec3d geo =
            NutationMatrix(at.nutation, at.meanObliquity) * (EclipticToEquatorial(at.meanObliquity) * ecliptic);
        return Topocentric(at, latitudeDeg, longitudeDeg, geo);
    }
    Vec3d geometric;
    if (name == PlanetName::SUN || static_cast<int>(name) < 0 || static_cast<int>(name) > 9) {
        geometric = at.earthPosition * -1.0;
    } else {
        const HeliocentricState s = PlanetState(name, at.T);
        const Vec3d position = EclipticJ2000ToEquatorial() * s.position;
        const Vec3d velocity = EclipticJ2000ToEquatorial() * s.velocity;
        // The light time: the planet where it was when the light left it (two steps converge to
        // well under a millisecond of light time).
        geometric = position - at.earthPosition;
        for (int i = 0; i < 2; ++i) geometric = position - velocity * (geometric.Length() / kLightAuPerDay) - at.earthPosition;
    }
    const double distance = geometric.Length();
    const Vec3d apparent = at.j2000ToDate * Aberrate(geometric * (1.0 / distance), at.earthVelocity);
    return Topocentric(at, latitudeDeg, longitudeDeg, apparent * distance);
}

double MoonHorizonDeg(double distanceKm) {
    const double parallaxDeg = std::asin(kEarthRadiusKm / distanceKm) / kDegD;
    return 0.7275 * parallaxDeg - 34.0 / 60.0 - parallaxDeg;
}

}  // namespace astro
