// The observer and the sky clock: where the observer stands, which time the sky shows, and the
// rotation that turns the star sphere (built once at start-up) to that time and place.
//
// Frames. Stars are placed once, at m_StartTime, for the start-up observer, in the horizon frame of
// the sky root node (zenith +y, north +z, east +x). For an observer O and a universal time t let
// M(O, t) carry equatorial directions into O's horizon frame at t. A star's fresh position is
// M(O, t) e, its stored one M(O0, t0) e, so the sky root's rotation must be
//
//     EarchQuaternion = M(O, t) M(O0, t0)^-1
//                     = M(O, t0) M(O0, t0)^-1  x  turn(axis0, angle(t - t0))
//                     = m_OffsetQuaternion      x  angleAxis(angle, m_InitEarthAxis)
//
// where the turn about the start-up pole axis (the frame the positions are stored in) comes first,
// and m_OffsetQuaternion is the change of frame between the two observers, both at m_StartTime.
// The angle is the Earth's turn against the stars: the sidereal rate of the mean sidereal time
// (Meeus, Astronomical Algorithms, ch. 12), in the same sense at every latitude.
#include "astro/UtilsAstro.h"

#include <algorithm>
#include <cmath>

#include "astro/ApparentSky.h"
#include "astro/ObserverPlace.h"
#include "astro/ProperMotion.h"
#include "astro/SkyModel.h"
#include "astro/TimeManager.h"
#include "core/Global.h"
#include "core/AppSession.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Task.h"
#include "engine/time/TimeZone.h"

namespace {

// Degrees the sky turns per day of sky time: 360.98564736629, held in single precision and widened,
// exactly as the star positions' sidereal time uses it, so turned and fresh positions keep agreeing
// over decades (the exact decimal would drift 0.03 degrees from them in ten years).
constexpr double kSiderealDegreesPerDay = static_cast<double>(360.98564736629f);

// The rotation whose columns are (axis x forward, axis, forward): the equatorial frame (pole along
// +y, right ascension 0 h along +z) as seen in a horizon frame. `forward` is made exactly
// perpendicular to `axis` first.
engine::Quat EquatorialFrame(const engine::Vec3& axis, const engine::Vec3& forward) {
    const engine::Vec3 up = axis.Normalized();
    const engine::Vec3 fwd = (forward - up * engine::Dot(forward, up)).Normalized();
    return engine::Quat::FromBasis(engine::Cross(up, fwd), up, fwd);
}

// The unit direction of right ascension `raHours`, declination `decDeg` for the current observer
// at _Time + span.
engine::Vec3 Direction(float raHours, float decDeg, engine::TimeSpan span) {
    const engine::Vec2 altAz = UtilsAstro::RaDec2AltAz(raHours, decDeg, span);
    return UtilsAstro::AltAz2Position(altAz.x, altAz.y).Normalized();
}

constexpr float kDefaultLatitude = 39.9f;
constexpr float kDefaultLongitude = 116.38f;

engine::Preferences* Prefs() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? &engine->GetPlatform().Prefs() : nullptr;
}

engine::Task<void> ClockLoop() {
    while (true) {
        co_await engine::NextFrame(engine::FrameTiming::Update);
        if (!AppSession::Running()) co_return;
        UtilsAstro::UpdateAxis();
        UtilsAstro::Update();
    }
}

}  // namespace

void UtilsAstro::Init() {
    InitLatLon();
    InitAxis(Global::GetUtcNow());
    StartUpdate();
    // The Moon library takes universal time.
    m_coordinate = LunarEphemeris::Compute(m_Latitude, m_Longitude, _Time);
}

void UtilsAstro::InitLatLon() {
    engine::Preferences* prefs = Prefs();
    // The sky model: "simple" keeps the low-cost formulas; anything else but "accurate" is reported.
    const std::string model = prefs ? prefs->GetString("skyModel", "accurate") : "accurate";
    const std::optional<SkyModelKind> kind = SkyModel::Parse(model);
    if (!kind) engine::Log::Warning("astro", "preference skyModel = \"" + model + "\" is not a sky model; using accurate");
    SkyModel::Select(kind.value_or(SkyModelKind::Accurate));
    const float lat = prefs ? prefs->GetFloat("latitude", kDefaultLatitude) : kDefaultLatitude;
    const float lon = prefs ? prefs->GetFloat("longitude", kDefaultLongitude) : kDefaultLongitude;
    // A stored place comes from a file or a script: one that is no place on Earth (NaN, latitude 100)
    // would turn the sky about a nonsense axis. The stored values are left as they are.
    if (const auto place = CheckObserverPlace(lat, lon)) {
        m_Latitude = place->latitudeDeg;
        m_Longitude = place->longitudeDeg;
    } else {
        engine::Log::Warning("astro", "the stored place (latitude " + std::to_string(lat) + ", longitude " +
                                          std::to_string(lon) + ") is not on Earth; using the default place");
        m_Latitude = kDefaultLatitude;
        m_Longitude = kDefaultLongitude;
    }
}

void UtilsAstro::SetLatLon(float lat, float lon) {
    m_Latitude = lat;
    m_Longitude = lon;
    if (engine::Preferences* prefs = Prefs()) {
        prefs->SetFloat("latitude", lat);
        prefs->SetFloat("longitude", lon);
    } else {
        engine::Log::Warning("astro", "no engine is running: the observer's place is not stored");
    }
    SetEarthAxis();
    // The Moon's rise and set are the observer's own: computed again for the new place.
    m_coordinate = LunarEphemeris::Compute(m_Latitude, m_Longitude, m_StartTime);
    for (std::size_t i = 0, n = PlaceChanged.size(); i < n; ++i) PlaceChanged[i]();
}

void UtilsAstro::StartUpdate() { engine::FireAndForget(ClockLoop(), "sky clock"); }

void UtilsAstro::UpdateAxis() {
    if (PanelClockShown && PanelClockShown()) {
        _Time = PanelTimeToUtc(TimeManager::singleton().data.offsetTime);
    } else {
        _Time = Global::GetUtcNow();
    }
    UpdateRotation();
}

void UtilsAstro::SetEarthAxis() {
    if (SkyModel::IsAccurate()) {
        // The pole and equinox of the date, where the accurate rotation carries the stored ones.
        const astro::SkyInstant at = astro::SkyInstant::Orientation(_Time);
        const astro::Mat3d h = astro::HorizonMatrix(m_Latitude, astro::LocalSiderealDeg(at, m_Longitude));
        EarthAxis = engine::Vec3(static_cast<float>(h.m[0][2]), static_cast<float>(h.m[1][2]), static_cast<float>(h.m[2][2]));
        EarthForward = engine::Vec3(static_cast<float>(h.m[0][0]), static_cast<float>(h.m[1][0]), static_cast<float>(h.m[2][0]));
        m_OffsetQuaternion = engine::Quat::Identity();
        return;
    }
    EarthAxis = Direction(0, 90, engine::TimeSpan{});
    EarthForward = Direction(0, 0, engine::TimeSpan{});
    if (m_InitEarthAxis.LengthSq() == 0 || m_InitEarthForward.LengthSq() == 0) {
        m_OffsetQuaternion = engine::Quat::Identity();
        return;
    }
    // The new observer's equinox direction at m_StartTime (not at _Time: the time since start-up is
    // counted by the turning angle alone).
    const engine::Vec3 startForward = Direction(0, 0, m_StartTime - _Time);
    m_OffsetQuaternion = (EquatorialFrame(EarthAxis, startForward) *
                          EquatorialFrame(m_InitEarthAxis, m_InitEarthForward).Inverse())
                             .Normalized();
}

void UtilsAstro::InitAxis(const engine::DateTime& utcNow) {
    Radius = Global::SphereRadius;
    _Time = utcNow;
    _TimeOffset = engine::TimeSpan{};
    m_StartTime = _Time;
    // How the star formula places the stars at start-up: its mean sidereal angle for this observer.
    const double D = CelestialCoordinates::DayCount(m_StartTime);
    m_StoredFrame = astro::HorizonMatrix(m_Latitude, CelestialCoordinates::MeanSiderealDegrees(D, D / 36525.0, m_Longitude));
    if (SkyModel::IsAccurate()) SetPlacementTime(m_StartTime);
    m_InitEarthAxis = engine::Vec3::Zero();
    m_InitEarthForward = engine::Vec3::Zero();
    SetEarthAxis();
    m_InitEarthAxis = EarthAxis;
    m_InitEarthForward = EarthForward;
    EarchQuaternion = SkyModel::IsAccurate() ? AccurateSkyRotation(_Time) : engine::Quat::Identity();
}

void UtilsAstro::SetPlacementTime(const engine::DateTime& utc) {
    const astro::SkyInstant at = astro::SkyInstant::At(utc);
    m_PlacementTime = utc;
    m_PlacementEarthVelocity = at.earthVelocity;
    m_PlacementYears = at.T * 100.0;
    ++m_PlacementEpoch;
}

engine::Vec3 UtilsAstro::StoredStarPosition(double raHours, double decDeg, int hip) {
    const ProperMotion* pm = FindProperMotion(hip);
    const astro::Vec3d j2000 = pm ? astro::MovedByProperMotion(raHours, decDeg, pm->pmRaCosDec, pm->pmDec, m_PlacementYears)
                                  : astro::FromSpherical(raHours * 15 * astro::kDegD, decDeg * astro::kDegD);
    const astro::Vec3d p = m_StoredFrame * astro::Aberrate(j2000, m_PlacementEarthVelocity) * Radius;
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

engine::Vec2 UtilsAstro::RaDecOfDirection(const engine::Vec3& direction) {
    const engine::Vec3 stored = EarchQuaternion.Inverse() * direction.Normalized();
    const astro::Vec3d eq = m_StoredFrame.Transposed() * astro::Vec3d{stored.x, stored.y, stored.z};
    double ra = std::atan2(eq.y, eq.x) / (15.0 * astro::kDegD);
    if (ra < 0) ra += 24.0;
    const double dec = std::asin(std::clamp(eq.z / eq.Length(), -1.0, 1.0)) / astro::kDegD;
    return {static_cast<float>(ra), static_cast<float>(dec)};
}

engine::Quat UtilsAstro::AccurateSkyRotation(const engine::DateTime& utc) {
    const astro::SkyInstant at = astro::SkyInstant::Orientation(utc);
    const astro::Mat3d r = astro::SkyRootRotation(at, m_StoredFrame, m_Latitude, m_Longitude);
    auto column = [&r](int j) {
        return engine::Vec3(static_cast<float>(r.m[0][j]), static_cast<float>(r.m[1][j]), static_cast<float>(r.m[2][j]));
    };
    return engine::Quat::FromBasis(column(0), column(1), column(2)).Normalized();
}

double UtilsAstro::SkyTurnDegrees(double daysSinceStart) {
    return std::fmod(kSiderealDegreesPerDay * daysSinceStart, 360.0);
}

void UtilsAstro::UpdateRotation() {
    if (SkyModel::IsAccurate()) {
        const engine::DateTime sky = _Time + _TimeOffset;
        if (std::fabs((sky - m_PlacementTime).TotalDays()) > kPlacementDays) SetPlacementTime(sky);
        EarchQuaternion = AccurateSkyRotation(sky);
        return;
    }
    const double days = ((_Time + _TimeOffset) - m_StartTime).TotalDays();
    const float angle = static_cast<float>(SkyTurnDegrees(days));
    EarchQuaternion = m_OffsetQuaternion * engine::Quat::AngleAxis(angle, m_InitEarthAxis);
}

engine::DateTime UtilsAstro::PanelTimeToUtc(const engine::DateTime& panelLocal) {
    return engine::TimeZone::ToUtc(panelLocal);
}

void UtilsAstro::Update() {
    // Handlers may subscribe while the list is walked: walk the count taken at the start.
    const std::size_t count = MainUpdate.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (MainUpdate[i]) MainUpdate[i]();
    }
}

std::string UtilsAstro::PhaseName(int phaseClass) {
    static const char* const kNames[8] = {"新月", "上弦月初", "上弦月", "盈凸月初",
                                          "满月", "亏凸月初", "下弦月", "下弦月初"};
    if (phaseClass < 0 || phaseClass > 7) return {};
    return kNames[phaseClass];
}

MoonPhaseInfo UtilsAstro::GetMoonPhase() {
    MoonPhaseInfo info;
    info.phase = m_coordinate.phase;
    info.phaseName = PhaseName(m_coordinate.phaseClass);
    info.moonRise = m_coordinate.rise;
    info.moonSet = m_coordinate.set;
    info.motionText = m_coordinate.aboveHorizon ? "正在上升" : "正在下降";
    return info;
}
