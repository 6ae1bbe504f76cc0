#include "astro/UtilsAstro.h"

#include <algorithm>
#include <cmath>

#include "astro/HorizonSearch.h"
#include "astro/SkyModel.h"
#include "astro/SkyPlacement.h"
#include "core/Global.h"
#include "engine/math/Quat.h"
#include "engine/time/TimeZone.h"

namespace {

constexpr float kDeg2RadF = 0.017453292f;
constexpr float kRad2DegF = 57.29578f;

}  // namespace

engine::Vec2 UtilsAstro::RaDec2AltAz(float ra, float dec, engine::TimeSpan span) {
    return SkyModel::Star(m_Longitude, m_Latitude, ra, dec, _Time + span);
}

engine::Vec3 UtilsAstro::AltAz2Position(float alt, float az) { return SkyPointFromAltAz(alt, az, Radius); }

engine::Vec2 UtilsAstro::Position2AltAz(const engine::Vec3& position) {
    float az = std::atan2(position.x, position.z) * kRad2DegF;
    if (az < 0) az += 360.0f;
    const float ratio = std::clamp(position.y / Radius, -1.0f, 1.0f);
    const float alt = std::asin(ratio) * kRad2DegF;
    return {alt, az};
}

std::pair<int, int> UtilsAstro::GetIntersectionPoint(const engine::Vec3& p) {
    int rise = -1;
    int set = -1;
    bool up = p.y > 0;
    for (int i = 1; i <= 359; ++i) {
        const engine::Vec3 q = engine::Quat::AngleAxis(static_cast<float>(i), EarthAxis) * p;
        const bool above = q.y > 0;
        if (above != up) {
            if (above) {
                rise = i;
            } else {
                set = i;
            }
            up = !up;
        }
    }
    return {rise, set};
}

std::vector<UtilsAstro::VisibleChange> UtilsAstro::FixedVisibilityChanges(const engine::Vec3& p,
                                                                          const engine::DateTime& from) {
    // The sky turns 360.98564736629 degrees a day about the pole: one minute of time is 0.2507 degrees
    // of turn. Each minute's height is compared with the risen height, and the crossing is placed
    // within its minute by the straight line between the two heights.
    constexpr double kDegreesPerMinute = 360.98564736629 / 1440.0;
    const float risen = Radius * std::sin(static_cast<float>(SkyModel::RisenAltitudeFixed()) * kDeg2RadF);
    std::vector<VisibleChange> changes;
    float previous = p.y - risen;
    for (int k = 1; k <= 1440; ++k) {
        const auto angle = static_cast<float>(kDegreesPerMinute * k);
        const float h = (engine::Quat::AngleAxis(angle, EarthAxis) * p).y - risen;
        if ((h > 0) != (previous > 0)) {
            const double fraction = previous / (previous - h);
            const engine::TimeSpan after = engine::TimeSpan::FromSeconds(60.0 * (k - 1 + fraction));
            // On the calendar's last day the search stops at its end.
            if (from.AddClamped(after) - from != after) break;
            changes.push_back({from + after, h > 0});
        }
        previous = h;
    }
    return changes;
}

std::pair<std::string, std::string> UtilsAstro::GetIntersectionTime(const engine::Vec3& p) {
    if (SkyModel::IsAccurate()) {
        // The first rising and setting of the coming day on the device clock, at the standard altitude.
        const float risen = Radius * std::sin(static_cast<float>(SkyModel::RisenAltitudeFixed()) * kDeg2RadF);
        const bool visible = p.y > risen;
        std::string state = visible ? kTextVisible : kTextInvisible;
        const std::vector<VisibleChange> changes = FixedVisibilityChanges(p, Global::GetNow());
        if (changes.empty()) return {state, visible ? kTextAllDayVisible : kTextAllDayInvisible};
        std::string details;
        for (std::size_t i = 0; i < changes.size() && i < 2; ++i) {
            details += std::string(changes[i].IsVisible ? kTextRise : kTextSet) + changes[i].Time.Format(kTimeFormat) +
                       kSeparator;
        }
        return {state, details};
    }
    const auto [rise, set] = GetIntersectionPoint(p);
    const bool visible = p.y > 0;
    std::string state = visible ? kTextVisible : kTextInvisible;
    if (rise < 0 && set < 0) return {state, visible ? kTextAllDayVisible : kTextAllDayInvisible};

    // The times speak of the coming hours on the device clock: one degree of turn is four minutes,
    // and each estimate is moved five minutes earlier.
    const engine::DateTime now = Global::GetNow();
    auto timeText = [&now](int degrees) {
        const float hours = static_cast<float>(degrees) / 15.0f;
        return now.AddClamped(engine::TimeSpan::FromHours(hours))
            .AddClamped(engine::TimeSpan::FromMinutes(-5))
            .Format(kTimeFormat);
    };
    const std::string riseText = rise >= 1 ? kTextRise + timeText(rise) + kSeparator : std::string();
    const std::string setText = set >= 1 ? kTextSet + timeText(set) + kSeparator : std::string();
    return {state, visible ? setText + riseText : riseText + setText};
}

bool UtilsAstro::IsVisible(const engine::DateTime& time, PlanetName planetName) {
    if (SkyModel::IsAccurate()) return AboveHorizonBy(time, planetName) > 0;
    PlanetPosData scratch;
    const engine::Vec3 altAzDist =
        CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(m_Longitude, m_Latitude, planetName, time, scratch);
    return AltAz2Position(altAzDist.x, altAzDist.y).y > 0;
}

double UtilsAstro::AboveHorizonBy(const engine::DateTime& time, PlanetName planetName) {
    PlanetPosData scratch;
    const engine::Vec3 altAzDist = SkyModel::Body(m_Longitude, m_Latitude, planetName, time, scratch);
    return altAzDist.x - SkyModel::RisenAltitude(planetName, altAzDist.z);
}

namespace {

// A body's altitude changes by at most cos(latitude) times the rate of its hour angle (the sidereal
// 15.04 degrees per hour, give or take the body's own motion in right ascension of under 2 degrees a
// day) plus its motion in declination (under 1 degree a day): 16 degrees per hour bounds both with
// room to spare. Between two hourly samples whose altitudes add up (in size) to more than this, the
// body cannot reach the horizon.
constexpr float kMaxAltitudeChangePerHourDeg = 16.0f;

struct HourSample {
    float altDeg = 0;
    bool visible = false;
};

HourSample SampleBody(const engine::DateTime& time, PlanetName planetName) {
    PlanetPosData scratch;
    const engine::Vec3 altAzDist = CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(
        UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, planetName, time, scratch);
    return {altAzDist.x, UtilsAstro::AltAz2Position(altAzDist.x, altAzDist.y).y > 0};
}

}  // namespace

std::vector<UtilsAstro::VisibleChange> UtilsAstro::CheckVisibilityChanges(const engine::DateTime& currentTime,
                                                                          PlanetName planetName) {
    if (SkyModel::IsAccurate()) {
        std::vector<VisibleChange> changes;
        const auto aboveBy = [planetName](const engine::DateTime& t) { return AboveHorizonBy(t, planetName); };
        for (const astro::HorizonCrossing& c : astro::FindHorizonCrossings(aboveBy, currentTime, 24)) {
            changes.push_back({c.time, c.rising});
        }
        return changes;
    }
    using engine::TimeSpan;
    const TimeSpan oneHour(TimeSpan::kTicksPerHour);
    const TimeSpan oneMinute(TimeSpan::kTicksPerMinute);
    const TimeSpan oneSecond(TimeSpan::kTicksPerSecond);

    // Hourly pass over +1 h .. +24 h: the last sample is the end of the day itself, so that a change
    // in the day's last hour is found too. samples[k] is the body at currentTime + k hours.
    constexpr int kHours = 24;
    HourSample samples[kHours + 1];
    samples[0] = SampleBody(currentTime, planetName);
    const bool initial = samples[0].visible;
    std::vector<VisibleChange> hourly;
    bool state = initial;
    for (int k = 1; k <= kHours; ++k) {
        // On the calendar's last day the samples stop at its end.
        const engine::DateTime t = currentTime.AddClamped(TimeSpan(oneHour.Ticks() * k));
        samples[k] = SampleBody(t, planetName);
        if (samples[k].visible != state) {
            hourly.push_back({t, samples[k].visible});
            state = samples[k].visible;
        }
    }

    // Minute pass up to each hourly change. Every change the hourly pass found is reported: at the
    // minute where the minute pass sees it, or at the hourly sample minus one second when the
    // crossing falls in that last second.
    //
    // The minutes of an hour whose two ends lie far from the horizon on the same side all read as
    // those ends do (see kMaxAltitudeChangePerHourDeg), so that hour is passed over whole: the result
    // is the same as testing each of its minutes, at a tenth of the cost for a day-long search.
    std::vector<VisibleChange> changes;
    state = initial;
    engine::DateTime start = currentTime;
    for (const VisibleChange& h : hourly) {
        const engine::DateTime t2 = h.Time - oneSecond;
        for (engine::DateTime m = start; m <= t2;) {
            const std::int64_t sinceStart = (m - currentTime).Ticks();
            if (sinceStart % oneHour.Ticks() == 0) {
                const auto k = static_cast<int>(sinceStart / oneHour.Ticks());
                if (k < kHours && samples[k].visible == state && samples[k + 1].visible == state &&
                    std::fabs(samples[k].altDeg) + std::fabs(samples[k + 1].altDeg) > kMaxAltitudeChangePerHourDeg &&
                    m + oneHour <= t2) {
                    m = m.AddClamped(oneHour);
                    continue;
                }
            }
            const bool v = IsVisible(m, planetName);
            if (v != state) {
                changes.push_back({m, v});
                state = v;
            }
            m = m.AddClamped(oneMinute);
        }
        const bool v2 = IsVisible(t2, planetName);
        if (v2 != state) {
            changes.push_back({t2, v2});
            state = v2;
        }
        if (state != h.IsVisible) {
            changes.push_back({t2, h.IsVisible});
            state = h.IsVisible;
        }
        start = h.Time;
    }
    return changes;
}

std::pair<std::string, std::string> UtilsAstro::GetPlantsIntersectionTime(PlanetName planetName) {
    const bool visible = IsVisible(_Time, planetName);
    const std::vector<VisibleChange> changes = CheckVisibilityChanges(_Time, planetName);
    std::string state = visible ? kTextVisible : kTextInvisible;
    if (changes.empty()) return {state, visible ? kTextAllDayVisible : kTextAllDayInvisible};
    auto text = [](const VisibleChange& c) {
        return std::string(c.IsVisible ? kTextRise : kTextSet) + ToDeviceTime(c.Time).Format(kTimeFormat);
    };
    if (changes.size() == 1) return {state, text(changes[0]) + kSeparator};
    return {state, text(changes[0]) + kSeparator + text(changes[1])};
}

engine::DateTime UtilsAstro::ToDeviceTime(const engine::DateTime& utc) {
    return utc.AddClamped(engine::TimeZone::UtcOffsetAt(utc));
}
