// The sphere transforms and the rising, setting and visibility texts, on a device set to UTC+8 and
// on one set to New York.
#include "astro/UtilsAstro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "astro/SkyModel.h"
#include "core/Global.h"
#include "engine/math/Quat.h"
#include "engine/time/TimeZone.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::Vec2;
using engine::Vec3;

#define EXPECT_NEAR_DEG(a, b, tol) EXPECT_NEAR((a), (b), (tol)) << "degrees"

// Puts the observer, the sky time and the device clock in a known state and restores them after.
class SkyFixture : public ::testing::Test {
protected:
    // The low-cost model's texts and search; the accurate model's are held in SkyModelTest.
    void SetUp() override {
        SkyModel::Select(SkyModelKind::Simple);
        UtilsAstro::Radius = Global::SphereRadius;
        PlaceObserver(39.9f, 116.38f, DateTime(2025, 3, 1, 12, 0, 0));
    }
    void TearDown() override {
        SkyModel::Select(SkyModelKind::Accurate);
        Global::ResetClock();
        UtilsAstro::_TimeOffset = TimeSpan();
    }

    // The observer at (lat, lon) at the universal time `utc`, with the device clock reading `utc`
    // and the sky axis as the sky clock sets it.
    static void PlaceObserver(float lat, float lon, const DateTime& utc) {
        UtilsAstro::m_Latitude = lat;
        UtilsAstro::m_Longitude = lon;
        UtilsAstro::_Time = utc;
        UtilsAstro::EarthAxis =
            UtilsAstro::AltAz2Position(UtilsAstro::RaDec2AltAz(0, 90, TimeSpan()).x,
                                       UtilsAstro::RaDec2AltAz(0, 90, TimeSpan()).y)
                .Normalized();
        Global::SetClock([utc] { return utc; });
    }

    // The drawn position of a star now.
    static Vec3 StarPosition(float raHours, float decDeg) {
        const Vec2 altAz = UtilsAstro::RaDec2AltAz(raHours, decDeg, TimeSpan());
        return UtilsAstro::AltAz2Position(altAz.x, altAz.y);
    }

    // The right ascension (hours) on the meridian at the sky time.
    static double MeridianRa() {
        const double D = CelestialCoordinates::DayCount(UtilsAstro::_Time);
        return CelestialCoordinates::MeanSiderealDegrees(D, D / 36525, UtilsAstro::m_Longitude) / 15.0;
    }

    // The first instant (to the millisecond) after `from` at which the body's visibility becomes
    // `visible`, found by stepping and halving; `from` must not be in that state.
    static DateTime NextChange(const DateTime& from, PlanetName body, bool visible) {
        DateTime lo = from;
        DateTime hi = from;
        while (UtilsAstro::IsVisible(hi, body) != visible) {
            lo = hi;
            hi = hi + TimeSpan(TimeSpan::kTicksPerMinute * 10);
        }
        while ((hi - lo).Ticks() > TimeSpan::kTicksPerMillisecond) {
            const DateTime mid = lo + TimeSpan((hi - lo).Ticks() / 2);
            (UtilsAstro::IsVisible(mid, body) == visible ? hi : lo) = mid;
        }
        return hi;
    }
};

// ---- Transforms -------------------------------------------------------------------------------

TEST_F(SkyFixture, AltAz2PositionPlacesHorizonAndZenith) {
    struct {
        float alt, az;
        Vec3 position;
    } const cases[] = {
        {0, 0, {0, 0, 777}},   {0, 90, {777, 0, 0}},      {0, 180, {0, 0, -777}}, {0, 270, {-777, 0, 0}},
        {90, 0, {0, 777, 0}},  {90, 123, {0, 777, 0}},    {-90, 40, {0, -777, 0}},
        {30, 45, {777 * 0.8660254f * 0.7071068f, 777 * 0.5f, 777 * 0.8660254f * 0.7071068f}},
    };
    for (const auto& c : cases) {
        const Vec3 p = UtilsAstro::AltAz2Position(c.alt, c.az);
        EXPECT_NEAR(p.x, c.position.x, 1e-3) << c.alt << " " << c.az;
        EXPECT_NEAR(p.y, c.position.y, 1e-3) << c.alt << " " << c.az;
        EXPECT_NEAR(p.z, c.position.z, 1e-3) << c.alt << " " << c.az;
    }
}

TEST_F(SkyFixture, Position2AltAzReadsAzimuthFromNorthThroughEast) {
    struct {
        Vec3 p;
        float alt, az;
    } const cases[] = {
        {{-1, 0, 0}, 0, 270},      // west is 270, not -90
        {{0, 0, -5}, 0, 180},      // south
        {{0, 800, 1}, 90, 0},      // above the sphere: the height ratio is clamped
        {{0, -900, 1}, -90, 0},
        {{0, 388.5f, 0.01f}, 30, 0},  // inside the sphere the height alone decides
    };
    for (const auto& c : cases) {
        const Vec2 altAz = UtilsAstro::Position2AltAz(c.p);
        EXPECT_NEAR_DEG(altAz.x, c.alt, 1e-3);
        EXPECT_NEAR_DEG(altAz.y, c.az, 1e-3);
    }
    for (float alt = -80; alt <= 80; alt += 40) {
        for (float az = 5; az < 360; az += 50) {
            const Vec2 back = UtilsAstro::Position2AltAz(UtilsAstro::AltAz2Position(alt, az));
            EXPECT_NEAR_DEG(back.x, alt, 1e-3);
            EXPECT_NEAR_DEG(back.y, az, 1e-3);
        }
    }
}

TEST_F(SkyFixture, RaDec2AltAzUsesSkyTimePlusSpanButNotThePreviewOffset) {
    const TimeSpan span = TimeSpan::FromHours(3);
    const Vec2 expected = CelestialCoordinates::CalculateHorizontalCoordinatesStar(
        116.38f, 39.9f, 6.75f, -16.7f, UtilsAstro::_Time + span);
    UtilsAstro::_TimeOffset = TimeSpan::FromHours(7);
    const Vec2 got = UtilsAstro::RaDec2AltAz(6.75f, -16.7f, span);
    EXPECT_EQ(got, expected);
}

// Fault mended: the north celestial pole, from which the sky's axis is made, came out NaN for about
// 1 % of start-up instants in Beijing and up to 19 % at latitude 75, and the star sphere vanished.
TEST_F(SkyFixture, SkyAxisIsAlwaysANumber) {
    for (float lat : {39.9f, 75.0f, -33.9f, 0.0f}) {
        for (int i = 0; i < 500; ++i) {
            PlaceObserver(lat, 116.38f, DateTime(2025, 3, 1, 0, 0, 0).AddSeconds(i * 173.3));
            const Vec3 axis = UtilsAstro::EarthAxis;
            ASSERT_FALSE(std::isnan(axis.x) || std::isnan(axis.y) || std::isnan(axis.z)) << lat << " " << i;
            EXPECT_NEAR(axis.y, std::sin(lat * M_PI / 180), 1e-4);
        }
    }
}

// ---- Fixed objects: GetIntersectionPoint and GetIntersectionTime --------------------------------

TEST_F(SkyFixture, StarsThatNeverCrossTheHorizon) {
    struct {
        float dec;
        const char* state;
        const char* details;
    } const cases[] = {
        {80, "当前可见", "全天可见"},     // circumpolar at 39.9 N
        {-70, "当前不可见", "全天不可见"},  // never rises there
    };
    for (const auto& c : cases) {
        const Vec3 p = StarPosition(3.0f, c.dec);
        EXPECT_EQ(UtilsAstro::GetIntersectionPoint(p), std::make_pair(-1, -1));
        const auto texts = UtilsAstro::GetIntersectionTime(p);
        EXPECT_EQ(texts.first, c.state);
        EXPECT_EQ(texts.second, c.details);
    }
}

// Minutes from `now` to the time text "MM-dd HH:mm" that follows `prefix` in `details`, on the
// same year as `now` (the texts are read back as the user reads them).
std::optional<double> MinutesUntil(const std::string& details, const std::string& prefix, const DateTime& now) {
    const auto at = details.find(prefix);
    if (at == std::string::npos) return std::nullopt;
    const std::string t = details.substr(at + prefix.size(), 11);
    const DateTime when(now.Year(), std::stoi(t.substr(0, 2)), std::stoi(t.substr(3, 2)), std::stoi(t.substr(6, 2)),
                        std::stoi(t.substr(9, 2)));
    return (when - now).TotalMinutes();
}

TEST_F(SkyFixture, StarThatSetsFirstListsItsSettingFirst) {
    // A star up for 13 hours a day at 39.9 N (dec 8.87: half-arc 6.5 h) that is 3.5 h past the
    // meridian: it sets in 3 hours and rises again about 11 hours after that.
    const float ra = static_cast<float>(std::fmod(MeridianRa() - 3.5 + 24, 24));
    const Vec3 p = StarPosition(ra, 8.87f);
    ASSERT_GT(p.y, 0);
    const auto [rise, set] = UtilsAstro::GetIntersectionPoint(p);
    EXPECT_NEAR(set, 45, 2);   // 15 degrees per hour of turn
    EXPECT_NEAR(rise, 210, 2);
    const auto texts = UtilsAstro::GetIntersectionTime(p);
    EXPECT_EQ(texts.first, "当前可见");
    EXPECT_EQ(texts.second.rfind("落下：", 0), 0u) << texts.second;
    // Each time is the whole-degree estimate less five minutes, on the device's local clock.
    const DateTime now = Global::GetNow();
    const auto toSet = MinutesUntil(texts.second, "落下：", now);
    const auto toRise = MinutesUntil(texts.second, "升起：", now);
    ASSERT_TRUE(toSet && toRise) << texts.second;
    EXPECT_NEAR(*toSet, set * 4 - 5, 1.0);
    EXPECT_NEAR(*toRise, rise * 4 - 5, 1.0);
    EXPECT_NEAR(*toSet, 180 - 5, 8.0);
    EXPECT_EQ(texts.second.size(), std::string("落下：03-01 23:00   升起：03-02 09:00   ").size());
}

TEST_F(SkyFixture, StarBelowTheHorizonListsItsRisingFirst) {
    const float ra = static_cast<float>(std::fmod(MeridianRa() + 9 + 24, 24));
    const Vec3 p = StarPosition(ra, 0.0f);
    ASSERT_LT(p.y, 0);
    const auto texts = UtilsAstro::GetIntersectionTime(p);
    EXPECT_EQ(texts.first, "当前不可见");
    EXPECT_EQ(texts.second.rfind("升起：", 0), 0u) << texts.second;
    EXPECT_NE(texts.second.find("   落下："), std::string::npos) << texts.second;
}

// ---- Moving bodies -------------------------------------------------------------------------------

TEST_F(SkyFixture, SunIsVisibleByDayOnly) {
    // Beijing: local noon is about 04:00 UT, local midnight about 16:00 UT.
    EXPECT_TRUE(UtilsAstro::IsVisible(DateTime(2025, 3, 1, 4, 0, 0), PlanetName::SUN));
    EXPECT_FALSE(UtilsAstro::IsVisible(DateTime(2025, 3, 1, 16, 0, 0), PlanetName::SUN));
}

TEST_F(SkyFixture, EveryChangeIsFoundToTheMinute) {
    const DateTime start(2025, 3, 1, 0, 0, 0);
    for (PlanetName body : {PlanetName::SUN, PlanetName::VENUS, PlanetName::JUPITER, PlanetName::SATURN}) {
        SCOPED_TRACE(PlanetNameText(body));
        const auto changes = UtilsAstro::CheckVisibilityChanges(start, body);
        ASSERT_GE(changes.size(), 1u);
        bool state = UtilsAstro::IsVisible(start, body);
        for (const auto& c : changes) {
            EXPECT_NE(c.IsVisible, state);
            state = c.IsVisible;
            EXPECT_EQ(UtilsAstro::IsVisible(c.Time, body), c.IsVisible);
            // The change happened within the minute before the reported time.
            const DateTime truth = NextChange(c.Time - TimeSpan(TimeSpan::kTicksPerMinute), body, c.IsVisible);
            EXPECT_LE(truth, c.Time);
            EXPECT_GT(truth, c.Time - TimeSpan(TimeSpan::kTicksPerMinute));
        }
    }
}

// Fault mended: the hourly samples stopped at +23 h, so a change in the day's last hour was lost and
// the row said "全天不可见" for a body rising 23.5 h later.
TEST_F(SkyFixture, ChangeInTheLastHourOfTheDayIsReported) {
    const DateTime sunrise = NextChange(DateTime(2025, 3, 1, 12, 0, 0), PlanetName::SUN, true);
    const DateTime from = sunrise - TimeSpan::FromMinutes(23 * 60 + 30);
    const auto changes = UtilsAstro::CheckVisibilityChanges(from, PlanetName::SUN);
    ASSERT_FALSE(changes.empty());
    const auto& last = changes.back();
    EXPECT_TRUE(last.IsVisible);
    EXPECT_LT(std::fabs((last.Time - sunrise).TotalSeconds()), 60.0);
}

// Fault mended: a crossing in the last second before an hourly sample was seen by the hourly pass
// and then dropped by the minute pass, whose last test lies one second before the sample.
TEST_F(SkyFixture, CrossingInTheLastSecondBeforeAnHourlySampleIsKept) {
    const DateTime sunset = NextChange(DateTime(2025, 3, 1, 4, 0, 0), PlanetName::SUN, false);
    // The fifth hourly sample falls half a second after the sunset.
    const DateTime from = sunset + TimeSpan::FromMilliseconds(500) - TimeSpan::FromHours(5);
    const auto changes = UtilsAstro::CheckVisibilityChanges(from, PlanetName::SUN);
    ASSERT_FALSE(changes.empty());
    EXPECT_FALSE(changes[0].IsVisible);
    EXPECT_EQ(changes[0].Time, from + TimeSpan::FromHours(5) - TimeSpan::FromSeconds(1));
}

// The search with every minute tested, as the visibility rows define it: the hourly samples at
// +1 .. +24 h, then each minute from the previous change up to one second before each hourly change.
std::vector<UtilsAstro::VisibleChange> EveryMinuteSearch(const DateTime& from, PlanetName body) {
    const TimeSpan hour = TimeSpan::FromHours(1), minute = TimeSpan::FromMinutes(1), second = TimeSpan::FromSeconds(1);
    std::vector<UtilsAstro::VisibleChange> hourly, changes;
    bool state = UtilsAstro::IsVisible(from, body);
    for (DateTime t = from + hour; t <= from + TimeSpan::FromHours(24); t = t + hour) {
        if (UtilsAstro::IsVisible(t, body) != state) {
            state = !state;
            hourly.push_back({t, state});
        }
    }
    state = UtilsAstro::IsVisible(from, body);
    DateTime start = from;
    for (const auto& h : hourly) {
        const DateTime t2 = h.Time - second;
        for (DateTime m = start; m <= t2; m = m + minute) {
            if (UtilsAstro::IsVisible(m, body) != state) {
                state = !state;
                changes.push_back({m, state});
            }
        }
        if (UtilsAstro::IsVisible(t2, body) != state) {
            state = !state;
            changes.push_back({t2, state});
        }
        if (state != h.IsVisible) {
            state = h.IsVisible;
            changes.push_back({t2, state});
        }
        start = h.Time;
    }
    return changes;
}

TEST_F(SkyFixture, SearchAgreesWithTestingEveryMinute) {
    // Latitudes up to the polar circles, where the Sun and the planets graze the horizon.
    for (float lat : {39.9f, -33.9f, 0.0f, 62.0f, 66.5f, 69.65f, -70.0f}) {
        for (int startHour = 0; startHour < 24 * 200; startHour += 24 * 23 + 7) {
            const DateTime from = DateTime(2025, 1, 1, 0, 0, 0).AddHours(startHour).AddSeconds(13);
            PlaceObserver(lat, 116.38f, from);
            for (int b = 0; b <= 8; ++b) {
                const auto body = static_cast<PlanetName>(b);
                const auto fast = UtilsAstro::CheckVisibilityChanges(from, body);
                const auto slow = EveryMinuteSearch(from, body);
                ASSERT_EQ(fast.size(), slow.size()) << lat << " " << from.ToIso8601() << " " << PlanetNameText(body);
                for (std::size_t i = 0; i < fast.size(); ++i) {
                    EXPECT_EQ(fast[i].Time, slow[i].Time) << lat << " " << from.ToIso8601() << " " << PlanetNameText(body);
                    EXPECT_EQ(fast[i].IsVisible, slow[i].IsVisible);
                }
            }
        }
    }
}

// ---- GetPlantsIntersectionTime on two device zones ---------------------------------------------

struct ZoneCase {
    const char* tz;
    int offsetHoursInJanuary;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.tz; }

class ZoneFixture : public SkyFixture, public ::testing::WithParamInterface<ZoneCase> {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        m_oldTz = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", GetParam().tz, 1);
        tzset();
        SkyFixture::SetUp();
    }
    void TearDown() override {
        SkyFixture::TearDown();
        if (m_oldTz) {
            setenv("TZ", m_oldTz->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // The texts show universal times on the device clock (on a UTC+8 device: 8 hours ahead).
    static std::string OnDevice(const DateTime& utc) {
        return (utc + TimeSpan::FromHours(GetParam().offsetHoursInJanuary)).Format("MM-dd HH:mm");
    }

private:
    std::optional<std::string> m_oldTz;
};

TEST_P(ZoneFixture, TwoChangesShowBothTimesOnTheDeviceClock) {
    PlaceObserver(39.9f, 116.38f, DateTime(2025, 1, 15, 0, 0, 0));
    const auto changes = UtilsAstro::CheckVisibilityChanges(UtilsAstro::_Time, PlanetName::SUN);
    ASSERT_EQ(changes.size(), 2u);
    const auto texts = UtilsAstro::GetPlantsIntersectionTime(PlanetName::SUN);
    EXPECT_EQ(texts.first, "当前可见");  // 08:00 in Beijing
    EXPECT_EQ(texts.second, "落下：" + OnDevice(changes[0].Time) + "   升起：" + OnDevice(changes[1].Time));
}

TEST_P(ZoneFixture, ThreeChangesShowOnlyTheFirstTwo) {
    // Jupiter rises four minutes earlier each day: from just before one rising the coming day holds
    // the rising, the setting and the next rising.
    PlaceObserver(39.9f, 116.38f, DateTime(2025, 1, 15, 0, 0, 0));
    const DateTime rise = NextChange(DateTime(2025, 1, 15, 21, 0, 0), PlanetName::JUPITER, true);
    PlaceObserver(39.9f, 116.38f, rise - TimeSpan::FromMinutes(1.5));
    const auto changes = UtilsAstro::CheckVisibilityChanges(UtilsAstro::_Time, PlanetName::JUPITER);
    ASSERT_EQ(changes.size(), 3u);
    const auto texts = UtilsAstro::GetPlantsIntersectionTime(PlanetName::JUPITER);
    EXPECT_EQ(texts.first, "当前不可见");
    EXPECT_EQ(texts.second, "升起：" + OnDevice(changes[0].Time) + "   落下：" + OnDevice(changes[1].Time));
}

TEST_P(ZoneFixture, OneChangeEndsWithTheSeparator) {
    // Tromso on the eve of the midnight sun: the Sun rises once and then stays up.
    PlaceObserver(69.65f, 18.96f, DateTime(2025, 5, 19, 22, 0, 0));
    const auto changes = UtilsAstro::CheckVisibilityChanges(UtilsAstro::_Time, PlanetName::SUN);
    ASSERT_EQ(changes.size(), 1u);
    const auto texts = UtilsAstro::GetPlantsIntersectionTime(PlanetName::SUN);
    EXPECT_EQ(texts.first, "当前不可见");
    const engine::TimeSpan offset = engine::TimeZone::UtcOffsetAt(changes[0].Time);  // daylight saving in May
    EXPECT_EQ(texts.second, "升起：" + (changes[0].Time + offset).Format("MM-dd HH:mm") + "   ");
    EXPECT_EQ(offset, TimeSpan::FromHours(GetParam().offsetHoursInJanuary == 8 ? 8 : -4));
}

TEST_P(ZoneFixture, BodyThatStaysUpOrDownAllDay) {
    // Tromso in late June: the Sun never sets; in mid December it never rises.
    PlaceObserver(69.65f, 18.96f, DateTime(2025, 6, 21, 0, 0, 0));
    EXPECT_EQ(UtilsAstro::GetPlantsIntersectionTime(PlanetName::SUN), std::make_pair(std::string("当前可见"), std::string("全天可见")));
    PlaceObserver(69.65f, 18.96f, DateTime(2025, 12, 21, 0, 0, 0));
    EXPECT_EQ(UtilsAstro::GetPlantsIntersectionTime(PlanetName::SUN), std::make_pair(std::string("当前不可见"), std::string("全天不可见")));
}

TEST_P(ZoneFixture, FixedObjectTimesCountFromTheDeviceLocalTime) {
    // Only the universal clock is given: the local time is the device's, through its zone.
    const DateTime utc(2025, 1, 15, 0, 0, 0);
    PlaceObserver(39.9f, 116.38f, utc);
    const DateTime local = Global::GetNow();
    EXPECT_EQ(local, utc + TimeSpan::FromHours(GetParam().offsetHoursInJanuary));
    const float ra = static_cast<float>(std::fmod(MeridianRa() - 3.5 + 24, 24));
    const auto texts = UtilsAstro::GetIntersectionTime(StarPosition(ra, 8.87f));
    const auto toSet = MinutesUntil(texts.second, "落下：", local);
    ASSERT_TRUE(toSet) << texts.second;
    EXPECT_NEAR(*toSet, 175, 8.0);
}

INSTANTIATE_TEST_SUITE_P(DeviceZones, ZoneFixture,
                         ::testing::Values(ZoneCase{"Asia/Shanghai", 8}, ZoneCase{"America/New_York", -5}),
                         [](const ::testing::TestParamInfo<ZoneCase>& param) {
                             return std::string(param.param.offsetHoursInJanuary == 8 ? "Shanghai" : "NewYork");
                         });

}  // namespace
