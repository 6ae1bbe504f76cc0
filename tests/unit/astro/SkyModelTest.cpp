// The accurate model as the app uses it: risings and settings at the standard altitudes against the
// reference ephemeris, the sky root's rotation carrying the stored stars to their apparent places, and
// the switch between the two models.
#include "astro/SkyModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/ApparentSky.h"
#include "astro/LunarEphemeris.h"
#include "astro/ProperMotion.h"
#include "astro/SkyTime.h"
#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "tests/unit/astro/ReferenceTable.h"

namespace {

using astro::DaysUT;
using engine::DateTime;

struct StarRef {
    const char* name;
    double raHours, decDeg;
};
constexpr StarRef kStars[] = {{"SIRIUS", 6.752477, -16.716117}, {"VEGA", 18.615649, 38.783689},
                              {"CANOPUS", 6.399197, -52.695667}};

engine::Vec3 Drawn(double alt, double az) {
    return UtilsAstro::AltAz2Position(static_cast<float>(alt), static_cast<float>(az));
}

// The observer and the sky axis as the accurate clock sets them.
void Observe(double lat, double lon, const DateTime& utc) {
    UtilsAstro::Radius = Global::SphereRadius;
    UtilsAstro::m_Latitude = static_cast<float>(lat);
    UtilsAstro::m_Longitude = static_cast<float>(lon);
    UtilsAstro::_Time = utc;
    UtilsAstro::EarthAxis = Drawn(lat, 0).Normalized();
}

// The angle between two scene directions in degrees, in double from the cross and dot products: a
// float arc cosine cannot tell angles under 0.02 degree apart.
double Degrees(const engine::Vec3& a, const engine::Vec3& b) {
    const double cx = double(a.y) * b.z - double(a.z) * b.y, cy = double(a.z) * b.x - double(a.x) * b.z,
                 cz = double(a.x) * b.y - double(a.y) * b.x;
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * 180 / 3.14159265358979323846;
}

// The first change of each kind in `changes`, or nothing.
std::optional<DateTime> First(const std::vector<UtilsAstro::VisibleChange>& changes, bool rising) {
    for (const auto& c : changes) {
        if (c.IsVisible == rising) return c.Time;
    }
    return std::nullopt;
}

}  // namespace

TEST(SkyModelTest, RisingsAndSettingsMatchReference) {
    const ReferenceTable ref("riseset.tsv");
    ASSERT_GE(ref.Size(), 400u);
    double largest = 0;
    int compared = 0;
    for (std::size_t i = 0; i < ref.Size(); ++i) {
        const double lat = ref.Number(i, "lat"), lon = ref.Number(i, "lon");
        const DateTime start = ref.Time(i, "utc");
        Observe(lat, lon, start);
        const std::string body = ref.Text(i, "body");
        std::vector<UtilsAstro::VisibleChange> changes;
        bool isStar = false;
        for (const StarRef& s : kStars) {
            if (body == s.name) {
                const engine::Vec2 altAz = SkyModel::Star(lon, lat, s.raHours, s.decDeg, start);
                changes = UtilsAstro::FixedVisibilityChanges(Drawn(altAz.x, altAz.y), start);
                isStar = true;
            }
        }
        if (!isStar) {
            int index = 0;
            while (body != PlanetNameText(static_cast<PlanetName>(index))) ++index;
            changes = UtilsAstro::CheckVisibilityChanges(start, static_cast<PlanetName>(index));
        }
        for (const char* kind : {"rise", "set"}) {
            const std::string what = body + " " + kind + " at lat " + ref.Text(i, "lat") + " from " + ref.Text(i, "utc");
            const std::optional<DateTime> ours = First(changes, std::string(kind) == "rise");
            const std::string expected = ref.Text(i, kind);
            // An event within two minutes of the day's end may fall on either side of it.
            const DateTime end = start + engine::TimeSpan::FromHours(24);
            if (expected == "none") {
                EXPECT_TRUE(!ours || (end - *ours).TotalSeconds() < 120) << what << ": invented " << ours->ToIso8601();
                continue;
            }
            const DateTime t = ref.Time(i, kind);
            if (!ours) {
                EXPECT_LT((end - t).TotalSeconds(), 120) << what << ": missed " << expected;
                continue;
            }
            const double error = std::fabs((*ours - t).TotalSeconds());
            if (std::fabs(lat) <= 60) {
                EXPECT_LE(error, 60) << what;
                largest = std::fmax(largest, error);
                ++compared;
            }
        }
    }
    std::printf("riseset.tsv: largest %.0f s over %d events at |latitude| <= 60\n", largest, compared);
}

TEST(SkyModelTest, SkyRootCarriesStoredStarsToTheirApparentPlaces) {
    // Stars placed once by the star formula at start-up, then turned by the sky root alone, stand where
    // the accurate model puts them at start-up, 6 hours and 30 days later, and after a move.
    const DateTime start(2025, 3, 1, 14, 0, 0);
    Global::SetClock([start] { return start; });
    struct Case {
        double lat, lon;
        double hoursLater;
        double newLat, newLon;
    } cases[] = {
        {39.9, 116.38, 0, 39.9, 116.38},
        {39.9, 116.38, 6, 39.9, 116.38},
        {-33.87, 151.21, 24 * 30, -33.87, 151.21},
        {39.9, 116.38, 6, -33.87, 151.21},
    };
    for (const Case& c : cases) {
        UtilsAstro::m_Latitude = static_cast<float>(c.lat);
        UtilsAstro::m_Longitude = static_cast<float>(c.lon);
        UtilsAstro::InitAxis(start);
        std::vector<engine::Vec3> stored;
        for (const StarRef& s : kStars) {
            const engine::Vec2 altAz = CelestialCoordinates::CalculateHorizontalCoordinatesStar(c.lon, c.lat, s.raHours, s.decDeg, start);
            stored.push_back(Drawn(altAz.x, altAz.y));
        }
        UtilsAstro::m_Latitude = static_cast<float>(c.newLat);
        UtilsAstro::m_Longitude = static_cast<float>(c.newLon);
        UtilsAstro::SetEarthAxis();
        UtilsAstro::_Time = start + engine::TimeSpan::FromHours(c.hoursLater);
        UtilsAstro::UpdateRotation();
        for (std::size_t k = 0; k < stored.size(); ++k) {
            const engine::Vec2 altAz = SkyModel::Star(c.newLon, c.newLat, kStars[k].raHours, kStars[k].decDeg, UtilsAstro::_Time);
            // Within the annual aberration (20.5"), which a rotation cannot carry, and float rounding.
            EXPECT_LT(Degrees(UtilsAstro::EarchQuaternion * stored[k], Drawn(altAz.x, altAz.y)), 0.0065)
                << kStars[k].name << " " << c.hoursLater << " h, lat " << c.newLat;
        }
        // The pole the texts turn stars about is the true pole of the date.
        EXPECT_LT(Degrees(UtilsAstro::EarthAxis, Drawn(c.newLat, 0)), 1e-4);
    }
    Global::ResetClock();
    UtilsAstro::_Time = DateTime();
}

TEST(SkyModelTest, StarsPlacedAgainWhenTheSkyTimeStraysFarKeepTheirApparentPlaces) {
    // The accurate placement (proper motion and aberration of the placement instant) turned by the
    // sky root: exact at the placement instant; after 200 days the clock has moved the instant, and
    // the stars placed again stand at their apparent places (Sirius with its proper motion).
    const DateTime start(2025, 3, 1, 14, 0, 0);
    UtilsAstro::m_Latitude = 39.9f;
    UtilsAstro::m_Longitude = 116.38f;
    UtilsAstro::InitAxis(start);
    const int epoch = UtilsAstro::m_PlacementEpoch;
    for (double days : {0.0, 200.0}) {
        UtilsAstro::_Time = start + engine::TimeSpan::FromHours(24 * days);
        UtilsAstro::UpdateRotation();
        EXPECT_EQ(UtilsAstro::m_PlacementEpoch, epoch + (days > 0 ? 1 : 0));
        const engine::Vec3 p = UtilsAstro::StoredStarPosition(6.752477, -16.716117, 32349);
        const astro::ApparentPlace ref = astro::ApparentStar(astro::SkyInstant::At(UtilsAstro::_Time), 39.9, 116.38,
                                                             6.752477, -16.716117, -546.0, -1223.1);
        EXPECT_LT(Degrees(UtilsAstro::EarchQuaternion * p, Drawn(ref.altDeg, ref.azDeg)), 0.0005) << days << " days";
    }
    UtilsAstro::_Time = DateTime();
}

TEST(SkyModelTest, ModelNamesAndTheSimpleModelStayTheLowCostFormulas) {
    EXPECT_EQ(SkyModel::Parse("accurate"), SkyModelKind::Accurate);
    EXPECT_EQ(SkyModel::Parse("simple"), SkyModelKind::Simple);
    EXPECT_EQ(SkyModel::Parse("Simple"), std::nullopt);
    EXPECT_EQ(SkyModel::Parse(""), std::nullopt);
    EXPECT_EQ(SkyModel::Current(), SkyModelKind::Accurate);

    const DateTime t(2025, 3, 1, 12, 0, 0);
    for (int i = 0; i <= 9; ++i) {
        const auto name = static_cast<PlanetName>(i);
        PlanetPosData viaModel, direct;
        SkyModel::Select(SkyModelKind::Simple);
        const engine::Vec3 a = SkyModel::Body(116.38, 39.9, name, t, viaModel);
        const engine::Vec3 b = name == PlanetName::MOON
                                   ? CelestialCoordinates::CalculateHorizontalCoordinatesMoon(116.38, 39.9, t, direct)
                                   : CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(116.38, 39.9, name, t, direct);
        EXPECT_EQ(a, b) << PlanetNameText(name);
        EXPECT_EQ(viaModel.ra, direct.ra);
        EXPECT_EQ(SkyModel::RisenAltitude(name, 1.0), 0.0);
        SkyModel::Select(SkyModelKind::Accurate);
        PlanetPosData accurate;
        SkyModel::Body(116.38, 39.9, name, t, accurate);
        // The two models agree to the simple one's accuracy (degrees), and the Moon's record keeps
        // distance 0 in both.
        EXPECT_NEAR(accurate.dec, direct.dec, name == PlanetName::MOON ? 4.0 : 1.0) << PlanetNameText(name);
        if (name == PlanetName::MOON) {
            EXPECT_EQ(accurate.distance, 0.0);
        }
    }
    EXPECT_DOUBLE_EQ(SkyModel::RisenAltitude(PlanetName::SUN, 1.0), -0.8333);
    EXPECT_DOUBLE_EQ(SkyModel::RisenAltitude(PlanetName::JUPITER, 5.0), -0.5667);
    // The Moon at its mean distance: its upper limb with refraction, about 0.83 degree below.
    EXPECT_NEAR(SkyModel::RisenAltitude(PlanetName::MOON, 384400.0 / 149597870.7), -0.83, 0.01);
}

TEST(SkyModelTest, MoonRowSaysInvisibleExactlyWhenTheDrawnMoonIsBelowItsRisenAltitude) {
    // The Moon library's rule (geocentric altitude against 0.7275 pi - 34') and the drawn, topocentric
    // Moon against its risen altitude (about -0.83 degree) agree, so the row's "当前不可见" and the Moon
    // in the scene never contradict each other; a hair from the line either may round the other way.
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    int nearHorizon = 0;
    for (int i = 0; i < 3000; ++i) {
        const double lat = -65 + 130 * next(), lon = -180 + 360 * next();
        const DateTime t = DateTime(1900, 1, 1).AddSeconds(next() * 200 * 365.25 * 86400);
        Observe(lat, lon, t);
        PlanetPosData pos;
        const engine::Vec3 drawn = SkyModel::Body(lon, lat, PlanetName::MOON, t, pos);
        const double risen = SkyModel::RisenAltitude(PlanetName::MOON, drawn.z);
        ASSERT_GT(risen, -0.9);
        ASSERT_LT(risen, -0.75);
        if (std::fabs(drawn.x - risen) < 0.01) continue;
        // Far from the horizon every rule agrees; one case in twenty of those is enough.
        if (std::fabs(drawn.x - risen) < 2) {
            ++nearHorizon;
        } else if (i % 20 != 0) {
            continue;
        }
        const bool rowVisible = UtilsAstro::GetPlantsIntersectionTime(PlanetName::MOON).first == UtilsAstro::kTextVisible;
        const bool libraryUp = LunarEphemeris::Compute(lat, lon, t).aboveHorizon;
        EXPECT_EQ(rowVisible, drawn.x > risen) << "lat " << lat << " at " << t.ToIso8601();
        EXPECT_EQ(libraryUp, drawn.x > risen) << "lat " << lat << " at " << t.ToIso8601() << ", drawn alt " << drawn.x;
    }
    EXPECT_GT(nearHorizon, 20) << "the sample should hold Moons near the horizon";
}

TEST(SkyModelTest, AFastStarIsPlacedWithItsProperMotionFromTheSideTable) {
    // Sirius moves 1.34" a year: a century from 2000 that is 0.037 degree, which the side table's
    // entry (found by its Hipparcos number) takes away.
    const ReferenceTable ref("stars.tsv");
    int checked = 0;
    for (std::size_t i = 0; i < ref.Size(); ++i) {
        if (ref.Text(i, "name") != "Sirius") continue;
        const DateTime t = ref.Time(i, "utc");
        const double lat = ref.Number(i, "lat"), lon = ref.Number(i, "lon");
        const double alt = ref.Number(i, "alt"), az = ref.Number(i, "az");
        const engine::Vec2 with = SkyModel::Star(lon, lat, ref.Number(i, "ra_j2000_h"), ref.Number(i, "dec_j2000_deg"), t, 32349);
        EXPECT_LT(Degrees(Drawn(with.x, with.y), Drawn(alt, az)), 0.005) << ref.Text(i, "utc");
        if (std::fabs(DaysUT(t)) > 365.25 * 60) {
            const engine::Vec2 without = SkyModel::Star(lon, lat, ref.Number(i, "ra_j2000_h"), ref.Number(i, "dec_j2000_deg"), t);
            EXPECT_GT(Degrees(Drawn(without.x, without.y), Drawn(alt, az)), 0.015) << ref.Text(i, "utc");
            ++checked;
        }
    }
    EXPECT_GT(checked, 5);
    EXPECT_NE(FindProperMotion(32349), nullptr);
    EXPECT_EQ(FindProperMotion(11767), nullptr);  // Polaris: 46 mas a year, under the table's 100
}

TEST(SkyModelTest, SimpleModelRisingsAgainstReference) {
    // The low-cost search (the centre on the geometric horizon, to the minute) against the almanac
    // times: a record of its error for docs/astronomy.md, bounded to catch a broken search.
    const ReferenceTable ref("riseset.tsv");
    SkyModel::Select(SkyModelKind::Simple);
    double sunSum = 0, sunLargest = 0, planetLargest = 0;
    int sunCount = 0;
    for (std::size_t i = 0; i < ref.Size(); ++i) {
        const std::string body = ref.Text(i, "body");
        const double lat = ref.Number(i, "lat");
        if (std::fabs(lat) > 60 || body == "MOON" || body == "SIRIUS" || body == "VEGA" || body == "CANOPUS") continue;
        int index = 0;
        while (body != PlanetNameText(static_cast<PlanetName>(index))) ++index;
        const DateTime start = ref.Time(i, "utc");
        Observe(lat, ref.Number(i, "lon"), start);
        const auto changes = UtilsAstro::CheckVisibilityChanges(start, static_cast<PlanetName>(index));
        for (const char* kind : {"rise", "set"}) {
            const std::optional<DateTime> ours = First(changes, std::string(kind) == "rise");
            if (ref.Text(i, kind) == "none" || !ours) continue;
            const double minutes = std::fabs((*ours - ref.Time(i, kind)).TotalSeconds()) / 60;
            if (minutes > 12 * 60) continue;  // the two searches paired different days' events
            EXPECT_LT(minutes, 40) << body << " " << kind << " " << ref.Text(i, "utc");
            if (body == "SUN") {
                sunSum += minutes, ++sunCount, sunLargest = std::fmax(sunLargest, minutes);
            } else {
                planetLargest = std::fmax(planetLargest, minutes);
            }
        }
    }
    SkyModel::Select(SkyModelKind::Accurate);
    std::printf("simple model, riseset.tsv at |latitude| <= 60: Sun mean %.1f min, largest %.1f min over %d; planets "
                "largest %.1f min\n",
                sunCount ? sunSum / sunCount : 0.0, sunLargest, sunCount, planetLargest);
    EXPECT_GT(sunCount, 10);
}

TEST(SkyModelTest, TheRightAscensionAndDeclinationOfADirectionUndoTheStarsPlacement) {
    // A star's drawn direction, some hours after start-up, read back as the catalogue's place (to
    // the aberration the placement adds), in both models.
    struct Star {
        double ra, dec;
    } stars[] = {{6.752477, -16.716117}, {5.919529, 7.407064}, {18.615649, 38.783692}, {0.13979, 29.090432}, {23.9, -60}};
    for (SkyModelKind kind : {SkyModelKind::Accurate, SkyModelKind::Simple}) {
        SkyModel::Select(kind);
        UtilsAstro::m_Latitude = 39.9f;
        UtilsAstro::m_Longitude = 116.38f;
        UtilsAstro::InitAxis(DateTime(2025, 1, 15, 13, 0, 0));
        UtilsAstro::_Time = DateTime(2025, 1, 15, 17, 30, 0);
        UtilsAstro::UpdateRotation();
        for (const Star& s : stars) {
            const engine::Vec3 placed = SkyModel::IsAccurate()
                                            ? UtilsAstro::StoredStarPosition(s.ra, s.dec, 0)
                                            : UtilsAstro::AltAz2Position(
                                                  SkyModel::Star(116.38, 39.9, s.ra, s.dec, UtilsAstro::m_StartTime).x,
                                                  SkyModel::Star(116.38, 39.9, s.ra, s.dec, UtilsAstro::m_StartTime).y);
            const engine::Vec2 raDec = UtilsAstro::RaDecOfDirection(UtilsAstro::EarchQuaternion * placed);
            double dRa = std::fabs(raDec.x - s.ra);
            dRa = std::min(dRa, 24.0 - dRa);
            EXPECT_LT(dRa * 15.0 * std::cos(s.dec * M_PI / 180.0), 0.02) << s.ra << " " << SkyModel::Name(kind);
            EXPECT_NEAR(raDec.y, s.dec, 0.02) << s.ra << " " << SkyModel::Name(kind);
        }
    }
    SkyModel::Select(SkyModelKind::Accurate);
    Global::ResetClock();
    UtilsAstro::_Time = DateTime();
}
