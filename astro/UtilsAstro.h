// The observer and the sky time, the transforms between the sky sphere and the horizon, and the
// rising, setting and visibility texts of the search list.
//
// Frame of the sky sphere (the scene's left-handed frame, observer at the origin):
//
//            zenith (+y)
//              |    north (+z, azimuth 0)
//              |   /
//   west (-x) -+--/------ east (+x, azimuth 90)
//              | /
//           south (-z, azimuth 180)
//
// The point of altitude h and azimuth A on the sphere of radius R is
// (R cos h sin A, R sin h, R cos h cos A). Altitude in degrees above the horizon (-90..90), azimuth
// in degrees from north through east (0..360), right ascension in hours, declination in degrees.
// The north celestial pole lies along EarthAxis. Stars are placed once in this frame and the sky
// root turns them as a whole.
//
// Times: `_Time` is universal time. Texts that show a universal time to the user show it on the
// device's clock: the universal time plus the device's own UTC offset at that instant
// (ToDeviceTime), so that the times read as the user's wherever the device is set.
//
// UtilsAstro is a static class; all state is process-wide and used on the main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "astro/CelestialCoordinates.h"
#include "astro/LunarEphemeris.h"
#include "astro/Vec3d.h"
#include "core/Global.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/time/DateTime.h"

// The Moon's phase as the search list shows it (UtilsAstro::GetMoonPhase).
struct MoonPhaseInfo {
    // Fraction of the lunar cycle, 0..1 (0 new, 0.5 full).
    double phase = 0;
    // "新月", "上弦月初", "上弦月", "盈凸月初", "满月", "亏凸月初", "下弦月", "下弦月初" for the
    // phase classes 0..7.
    std::string phaseName;
    // The Moon's next rising and setting within a day of start-up, universal time; absent when none.
    std::optional<engine::DateTime> moonRise;
    std::optional<engine::DateTime> moonSet;
    // "正在上升" while the Moon is above the horizon, "正在下降" otherwise.
    std::string motionText;
};

class UtilsAstro {
public:
    UtilsAstro() = delete;

    // A change of a body's visibility in the coming day.
    struct VisibleChange {
        // The sky time (universal) of the change.
        engine::DateTime Time;
        // True when the body is above the horizon from this moment on (it rises), false when it sets.
        bool IsVisible = false;
    };

    // ---- The observer and the sky time ----------------------------------------------------------
    // Radius of the sky sphere in scene units used by the transforms (the value Global.SphereRadius
    // holds; copied again at start-up).
    inline static float Radius = Global::kSphereRadius;
    // Observer's latitude, degrees, north positive.
    inline static float m_Latitude = 0.0f;
    // Observer's longitude, degrees, east positive.
    inline static float m_Longitude = 0.0f;
    // Sky base time, universal time.
    inline static engine::DateTime _Time;
    // Preview offset added to _Time by the daily path chart; zero otherwise.
    inline static engine::TimeSpan _TimeOffset;
    // Direction (unit) of the north celestial pole in the scene for the current observer.
    inline static engine::Vec3 EarthAxis;

    static float Latitude() { return m_Latitude; }
    static float Longitude() { return m_Longitude; }

    // ---- Sphere transforms --------------------------------------------------------------------
    // (alt, az) in degrees of the object at `ra` hours, `dec` degrees (J2000) for the observer at the
    // moment _Time + span (the preview offset is not included), from the current sky model.
    static engine::Vec2 RaDec2AltAz(float ra, float dec, engine::TimeSpan span);
    // The point on the sphere of radius Radius at altitude `alt`, azimuth `az` (degrees): the
    // mapping of astro/SkyPlacement.h, which the scene uses with Global::SphereRadius.
    static engine::Vec3 AltAz2Position(float alt, float az);
    // (alt, az) in degrees of a scene point; the altitude comes from the height alone (the ratio
    // height / Radius clamped to -1..1), so a point inside the sphere reads lower than its direction.
    static engine::Vec2 Position2AltAz(const engine::Vec3& position);

    // ---- Rising, setting and visibility -------------------------------------------------------
    // The turning angles in whole degrees (1..359) about EarthAxis at which the drawn position `p`
    // last crosses the horizon upwards (first) and downwards (second); -1 when it does not.
    static std::pair<int, int> GetIntersectionPoint(const engine::Vec3& p);
    // (state text, details text) for a star, nebula or constellation drawn at `p`: "当前可见" or
    // "当前不可见", and "全天可见" / "全天不可见" or the coming setting and rising times on the device
    // clock ("落下：MM-dd HH:mm   ", "升起：MM-dd HH:mm   ").
    static std::pair<std::string, std::string> GetIntersectionTime(const engine::Vec3& p);
    // The accurate model's rising and setting of a fixed object drawn at `p` over the coming day from
    // the device time `from`: the drawn position turned minute by minute against the standard altitude.
    static std::vector<VisibleChange> FixedVisibilityChanges(const engine::Vec3& p, const engine::DateTime& from);
    // How far (degrees) a body stands above the altitude at which it counts as risen in the current
    // sky model (SkyModel::RisenAltitude) at the universal `time`.
    static double AboveHorizonBy(const engine::DateTime& time, PlanetName planetName);
    // Whether the Sun or a planet is above the horizon at the universal `time`: in the simple model a
    // scene height > 0, in the accurate one above its standard altitude.
    static bool IsVisible(const engine::DateTime& time, PlanetName planetName);
    // Every change of IsVisible over the 24 hours after `currentTime` (the end included), in time
    // order. Simple model: to the minute, sampled hourly, then minute by minute up to each hourly
    // change. Accurate model: to the second (astro/HorizonSearch.h), the Moon included.
    static std::vector<VisibleChange> CheckVisibilityChanges(const engine::DateTime& currentTime,
                                                             PlanetName planetName);
    // (state text, details text) for the Sun or a planet at the sky base time _Time: the state, and
    // "全天可见" / "全天不可见" or the first one or two changes on the device clock.
    static std::pair<std::string, std::string> GetPlantsIntersectionTime(PlanetName planetName);

    // A universal time as the device's clock reads it: utc + the device's UTC offset at that instant.
    static engine::DateTime ToDeviceTime(const engine::DateTime& utc);

    // The texts of the search list's visibility lines.
    static constexpr const char* kTextVisible = "当前可见";
    static constexpr const char* kTextInvisible = "当前不可见";
    static constexpr const char* kTextAllDayVisible = "全天可见";
    static constexpr const char* kTextAllDayInvisible = "全天不可见";
    static constexpr const char* kTextRise = "升起：";
    static constexpr const char* kTextSet = "落下：";
    static constexpr const char* kTimeFormat = "MM-dd HH:mm";
    static constexpr const char* kSeparator = "   ";

    // ==== The sky clock ===========================================================================
    // Once per frame the clock picks the sky time (live: the device's universal time; panel time:
    // the time panel's clock, device local time turned into universal time with the device's own
    // UTC offset at that instant), turns the star sphere and calls MainUpdate.
    //
    // The stars are placed once, at m_StartTime and for the start-up observer, in the sky root's
    // frame. EarchQuaternion carries those stored positions to where the current observer sees
    // them at the current sky time _Time + _TimeOffset:
    //     EarchQuaternion = m_OffsetQuaternion * angleAxis(angle, m_InitEarthAxis)
    // with angle the sidereal turn since m_StartTime (360.98564736629 degrees per day, the same
    // sense at every latitude) about the start-up pole axis, and m_OffsetQuaternion the change of
    // frame from the start-up observer to the current one, both taken at m_StartTime.

    // Universal time at start-up; the turning angle is counted from it.
    inline static engine::DateTime m_StartTime;
    // Direction (unit) of right ascension 0 h on the celestial equator for the current observer at
    // the sky base time of the last SetEarthAxis.
    inline static engine::Vec3 EarthForward;
    // EarthAxis and EarthForward as computed at start-up; never changed afterwards.
    inline static engine::Vec3 m_InitEarthAxis;
    inline static engine::Vec3 m_InitEarthForward;
    // The accurate model's record of how the stars were placed: scene coordinates from J2000
    // equatorial ones for the start-up observer at m_StartTime by the star formula (its mean sidereal
    // angle). The sky root's rotation is computed from it and the instant every frame, not accumulated.
    inline static astro::Mat3d m_StoredFrame;
    // The accurate model places the stars with the aberration and proper motion of one instant,
    // m_PlacementTime (m_StartTime at first): the Earth's velocity then (J2000 equatorial, AU per day)
    // and the years from J2000.0. When the sky time strays more than kPlacementDays from it, the
    // clock moves it to the sky time and counts m_PlacementEpoch up, and the star field places its
    // stars again: the aberration of a fixed instant drifts by up to 10" a month.
    inline static engine::DateTime m_PlacementTime;
    inline static astro::Vec3d m_PlacementEarthVelocity;
    inline static double m_PlacementYears = 0;
    inline static int m_PlacementEpoch = 0;
    static constexpr double kPlacementDays = 30;
    // Change of frame from the start-up observer to the current observer at m_StartTime.
    inline static engine::Quat m_OffsetQuaternion;
    // The sky sphere's rotation for the current frame (the star field's root takes it).
    inline static engine::Quat EarchQuaternion;
    // Callbacks without arguments, called in the order added, once per frame right after
    // EarchQuaternion was updated. Handlers added during the call run from the next frame on.
    inline static std::vector<std::function<void()>> MainUpdate;
    // The Moon at start-up, for the start-up observer (source of GetMoonPhase).
    inline static LunarInfo m_coordinate;
    // Whether the time panel shows its own clock (TimeManager's offsetTime) rather than the live
    // one; read once per frame by UpdateAxis. The start-up installs it; without it the sky follows
    // the live clock.
    inline static std::function<bool()> PanelClockShown;

    // Start-up (SystemManager.Start): the place from the preferences "latitude" and "longitude"
    // (defaults 39.9, 116.38), the axes at universal time now, the per-frame loop (first step one
    // frame later, ending once the app's session is closed, see core/AppSession.h), and the Moon for the start-up moment.
    static void Init();
    // Recomputes EarthAxis, EarthForward and m_OffsetQuaternion for the current observer. In the
    // accurate model the axis is the true pole of the date (altitude = latitude, due north) and the
    // forward the true equinox of the date at _Time.
    static void SetEarthAxis();
    // Moves the observer (degrees), stores the place in the preferences, recomputes the axes and the
    // Moon record (for the new place at the start-up instant), then calls PlaceChanged; the stars
    // follow in the next frame.
    static void SetLatLon(float lat, float lon);
    // Callbacks without arguments, called in the order added after every SetLatLon, for what was
    // set up for the old place (an equatorial grid aligned to the old pole).
    inline static std::vector<std::function<void()>> PlaceChanged;
    // The Moon's phase at start-up, whatever the sky time shows now.
    static MoonPhaseInfo GetMoonPhase();
    // The phase name of a phase class 0..7 (empty outside).
    static std::string PhaseName(int phaseClass);

    // The steps of Init and of the per-frame loop, public so that tests drive them without frames.
    // The place from the preferences.
    static void InitLatLon();
    // Radius, _Time = m_StartTime = `utcNow`, _TimeOffset = 0, the start-up axes; identity rotation.
    static void InitAxis(const engine::DateTime& utcNow);
    // One frame of the clock: the sky time from the live clock or the time panel, then the rotation.
    static void UpdateAxis();
    // EarchQuaternion for the current _Time, _TimeOffset and observer: in the simple model the turn
    // since m_StartTime at the mean sidereal rate; in the accurate one the rotation from m_StoredFrame
    // to the true sky of the instant (precession, nutation, apparent sidereal angle).
    static void UpdateRotation();
    // Where the accurate model places a star in the sky root (radius Radius): its J2000 place moved by
    // its proper motion (when `hip` is a fast star of astro/ProperMotion.h) and by the annual
    // aberration at m_PlacementTime, in m_StoredFrame. The sky root's rotation does the rest.
    static engine::Vec3 StoredStarPosition(double raHours, double decDeg, int hip);
    // The J2000 right ascension (hours, 0 .. 24) and declination (degrees) of the scene direction
    // `direction` as the sky stands now: the stars' placement undone (EarchQuaternion, then
    // m_StoredFrame). Within the annual aberration (20") of the catalogue's places.
    static engine::Vec2 RaDecOfDirection(const engine::Vec3& direction);
    // Moves the accurate model's placement instant to `utc` (see m_PlacementTime).
    static void SetPlacementTime(const engine::DateTime& utc);
    // The accurate model's sky-root rotation at the universal `utc` for the current observer.
    static engine::Quat AccurateSkyRotation(const engine::DateTime& utc);
    // Calls the MainUpdate handlers.
    static void Update();
    // The sidereal turn in degrees, reduced to (-360, 360), after `daysSinceStart` days of sky time.
    static double SkyTurnDegrees(double daysSinceStart);
    // The time panel's clock (device local time) as universal time, with the device's UTC offset at
    // that instant.
    static engine::DateTime PanelTimeToUtc(const engine::DateTime& panelLocal);

private:
    static void StartUpdate();
};
