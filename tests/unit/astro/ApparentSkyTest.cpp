// The accurate sky model against the reference ephemeris (PyEphem, tables in reference/): one table
// test per quantity, each reporting its largest and RMS error so that a change of accuracy shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astro/ApparentSky.h"
#include "astro/SkyTime.h"
#include "tests/unit/astro/ReferenceTable.h"

namespace {

using astro::ApparentPlace;
using astro::SkyInstant;

// Measures two sky models against tables of reference positions. Each test walks a table row by
// row, computes the place for that row's time and observer, and reduces the difference to one
// angle, which is checked against a limit and added to an ErrorSummary. The expectations do not
// stop the loop, so the printed summary still covers the table when rows fail. The body tables of
// the accurate model share CheckBodies, while the last test runs the simple model over the star
// and body tables with much wider bounds.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// The angle in degrees between two horizon directions: unlike separate altitude and azimuth errors
// it stays meaningful at the zenith and at the poles.
double Separation(double alt1, double az1, double alt2, double az2) {
    // Azimuth enters only through the sine and cosine of the difference, so 359.99 against 0.01
    // needs no wrapping. At altitude 89.99, azimuths 0 and 180 come out just 0.02 degrees apart.
    const double a1 = alt1 * kDeg, a2 = alt2 * kDeg, dz = (az1 - az2) * kDeg;
    const double c = std::sin(a1) * std::sin(a2) + std::cos(a1) * std::cos(a2) * std::cos(dz);
    const double s = std::hypot(std::cos(a2) * std::sin(dz),
                                std::cos(a1) * std::sin(a2) - std::sin(a1) * std::cos(a2) * std::cos(dz));
    // atan2 of the sine and cosine parts keeps its precision for tiny angles. At 0.005 degrees the
    // cosine differs from 1 by only about 4e-9, where acos would magnify rounding.
    return std::atan2(s, c) / kDeg;
}

// Running totals, so no list of errors is kept. For errors 3 and 4 the sum of squares is 25 and
// the RMS is sqrt(25 / 2), about 3.54; with no rows it is 0 instead of a division by zero.
struct ErrorSummary {
    double largest = 0;
    double sumSq = 0;
    int count = 0;
    std::string worst;
    void Add(double e, const std::string& what) {
        // The strict comparison keeps the first of equal errors and leaves worst empty when every
        // error is 0. A NaN is not recorded as largest, but it does turn the RMS into NaN.
        if (e > largest) largest = e, worst = what;
        sumSq += e * e;
        ++count;
    }
    double Rms() const { return count ? std::sqrt(sumSq / count) : 0; }
};

// Tries the names of values 0 to 9. An unknown name throws, so a misspelt table entry fails the
// test instead of being compared with the wrong body.
PlanetName BodyNamed(const std::string& name) {
    for (int i = 0; i <= 9; ++i) {
        if (name == PlanetNameText(static_cast<PlanetName>(i))) return static_cast<PlanetName>(i);
    }
    throw std::runtime_error("no body " + name);
}

// Every row of a body table within `limitDeg` of the reference's apparent topocentric place.
ErrorSummary CheckBodies(const char* table, double limitDeg) {
    const ReferenceTable ref(table);
    EXPECT_NE(ref.source.find("PyEphem"), std::string::npos);
    // Without a minimum size, an empty or truncated table would pass, because the loop would check
    // few rows or none.
    EXPECT_GE(ref.Size(), 300u);
    ErrorSummary errors;
    for (std::size_t i = 0; i < ref.Size(); ++i) {
        const SkyInstant at = SkyInstant::At(ref.Time(i, "utc"));
        const ApparentPlace p = astro::ApparentBody(at, ref.Number(i, "lat"), ref.Number(i, "lon"), BodyNamed(ref.Text(i, "body")));
        const double e = Separation(p.altDeg, p.azDeg, ref.Number(i, "alt"), ref.Number(i, "az"));
        const std::string what = ref.Text(i, "body") + " " + ref.Text(i, "utc") + " lat " + ref.Text(i, "lat");
        errors.Add(e, what);
        EXPECT_LE(e, limitDeg) << what;
    }
    std::printf("%s: largest %.5f deg (%s), rms %.5f deg over %d rows\n", table, errors.largest, errors.worst.c_str(),
                errors.Rms(), errors.count);
    return errors;
}

}  // namespace

TEST(ApparentSkyTest, SiderealAngleMatchesReference) {
    const ReferenceTable ref("sidereal.tsv");
    ErrorSummary errors;
    for (std::size_t i = 0; i < ref.Size(); ++i) {
        const SkyInstant at = SkyInstant::At(ref.Time(i, "utc"));
        double d = std::fabs(at.gastDeg - ref.Number(i, "gast_deg"));
        // Takes the shorter way round the circle: 359.9999 against 0.0001 differs by 359.9998,
        // which becomes 0.0002. This needs both angles to lie within the same single turn.
        d = std::min(d, 360 - d);
        errors.Add(d, ref.Text(i, "utc"));
        // 0.0005 degrees of rotation is 0.12 seconds of time, at 240 seconds per degree.
        EXPECT_LE(d, 0.0005) << ref.Text(i, "utc");
    }
    std::printf("sidereal.tsv: largest %.6f deg (%s), rms %.6f deg\n", errors.largest, errors.worst.c_str(), errors.Rms());
}

TEST(ApparentSkyTest, StarsMatchReference) {
    const ReferenceTable ref("stars.tsv");
    EXPECT_GE(ref.Size(), 300u);
    ErrorSummary errors;
    for (std::size_t i = 0; i < ref.Size(); ++i) {
        const SkyInstant at = SkyInstant::At(ref.Time(i, "utc"));
        // Right ascension goes in as hours but declination as degrees, and the two proper motions
        // come last; swapping any of these doubles would still compile.
        const ApparentPlace p =
            astro::ApparentStar(at, ref.Number(i, "lat"), ref.Number(i, "lon"), ref.Number(i, "ra_j2000_h"),
                                ref.Number(i, "dec_j2000_deg"), ref.Number(i, "pm_ra_cosdec_mas"), ref.Number(i, "pm_dec_mas"));
        const double e = Separation(p.altDeg, p.azDeg, ref.Number(i, "alt"), ref.Number(i, "az"));
        const std::string what = ref.Text(i, "name") + " " + ref.Text(i, "utc") + " lat " + ref.Text(i, "lat");
        errors.Add(e, what);
        EXPECT_LE(e, 0.005) << what;
    }
    std::printf("stars.tsv: largest %.5f deg (%s), rms %.5f deg\n", errors.largest, errors.worst.c_str(), errors.Rms());
}

TEST(ApparentSkyTest, SunMatchesReference) { CheckBodies("sun.tsv", 0.005); }
TEST(ApparentSkyTest, MoonMatchesReference) { CheckBodies("moon.tsv", 0.01); }
TEST(ApparentSkyTest, PlanetsMatchReference) { CheckBodies("planets.tsv", 0.01); }
// Pluto's limit of 0.05 degrees is 3 arcminutes, five times the one for the other planets.
TEST(ApparentSkyTest, PlutoMatchesReference) { CheckBodies("pluto.tsv", 0.05); }

// The low-cost model against the same tables: not a target, a record of what it gives (docs/astronomy.md
// quotes these lines), with bounds that catch a broken formula.
TEST(ApparentSkyTest, SimpleModelAgainstReference) {
    struct Table {
        const char* name;
        double boundDeg;
    } tables[] = {{"stars.tsv", 2.0}, {"sun.tsv", 2.0}, {"moon.tsv", 5.0}, {"planets.tsv", 2.5}, {"pluto.tsv", 3.0}};
    for (const Table& t : tables) {
        const ReferenceTable ref(t.name);
        ErrorSummary errors;
        for (std::size_t i = 0; i < ref.Size(); ++i) {
            const double lat = ref.Number(i, "lat"), lon = ref.Number(i, "lon");
            // Skipped rows stay out of the count as well, so the RMS covers only the rows that
            // were compared.
            if (std::fabs(lat) > 89.9) continue;  // the simple azimuth is undefined at a pole
            const engine::DateTime utc = ref.Time(i, "utc");
            engine::Vec2 altAz;
            std::string what;
            // The star table names its objects in another column and carries coordinates instead
            // of a body, so it needs its own branch. The simple model is given no proper motion,
            // and that shift remains in its error.
            if (std::string(t.name) == "stars.tsv") {
                altAz = CelestialCoordinates::CalculateHorizontalCoordinatesStar(lon, lat, ref.Number(i, "ra_j2000_h"),
                                                                                 ref.Number(i, "dec_j2000_deg"), utc);
                what = ref.Text(i, "name");
            } else {
                PlanetPosData pos;
                const PlanetName body = BodyNamed(ref.Text(i, "body"));
                // These functions take longitude before latitude, the reverse of ApparentBody and
                // ApparentStar. The Moon has a function of its own; both return altitude in x and
                // azimuth in y, and z is not needed here.
                const engine::Vec3 v =
                    body == PlanetName::MOON
                        ? CelestialCoordinates::CalculateHorizontalCoordinatesMoon(lon, lat, utc, pos)
                        : CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(lon, lat, body, utc, pos);
                altAz = {v.x, v.y};
                what = ref.Text(i, "body");
            }
            // Using the same angle as the accurate tests makes the two models' printed errors
            // directly comparable.
            const double e = Separation(altAz.x, altAz.y, ref.Number(i, "alt"), ref.Number(i, "az"));
            errors.Add(e, what + " " + ref.Text(i, "utc"));
            EXPECT_LE(e, t.boundDeg) << t.name << " " << what << " " << ref.Text(i, "utc");
        }
        std::printf("simple model, %s: largest %.3f deg (%s), rms %.3f deg\n", t.name, errors.largest,
                    errors.worst.c_str(), errors.Rms());
    }
}
