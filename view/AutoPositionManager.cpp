/*
 * Replaces the stored or default observing place with the first usable fix of the location
 * service. GetAutoPosition logs the current place, starts the service and launches SetData, which
 * calls Poll once per frame until a fix is accepted or the app session ends. Until then the place
 * in UtilsAstro stays as it was, so the sky can be computed without waiting. The member flags
 * carry the permission state and the last refusal from one frame to the next.
 */
#include "view/AutoPositionManager.h"

#include <cmath>
#include <cstdio>

#include "astro/UtilsAstro.h"
#include "core/AppSession.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/device/LocationService.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaitables.h"

// Null while no engine is running, so callers must test the result.
engine::LocationService* AutoPositionManager::Service() const {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? &engine->GetPlatform().Location() : nullptr;
}

// The sign becomes a letter: -33.87, 151.21 reads "33.87° S, 151.21° E". Zero counts as N and E.
std::string AutoPositionManager::DescribePlace(double lat, double lon) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f° %s, %.2f° %s", std::fabs(lat), lat < 0 ? "S" : "N", std::fabs(lon),
                  lon < 0 ? "W" : "E");
    return text;
}

namespace {

std::string Degrees(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// `lonOut` is set only on success and `why` only on refusal.
bool AutoPositionManager::ValidatePlace(double lat, double lon, double& lonOut, std::string& why) {
    // Must come first: comparisons with NaN are false, so the range checks below would let it
    // through.
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
        why = "the latitude or longitude is not a number";
        return false;
    }
    if (lat < -90.0 || lat > 90.0) {
        why = "latitude " + Degrees(lat) + " is outside -90..90";
        return false;
    }
    if (lon < -180.0 || lon > 360.0) {
        why = "longitude " + Degrees(lon) + " is outside -180..180 (or 0..360)";
        return false;
    }
    // Both longitude conventions end up in -180..180: 270 becomes -90, and 180 stays.
    lonOut = lon > 180.0 ? lon - 360.0 : lon;
    return true;
}

void AutoPositionManager::GetAutoPosition() {
    engine::Engine* engine = engine::Engine::Current();
    const bool stored = engine && engine->GetPlatform().Prefs().HasKey("latitude") &&
                        engine->GetPlatform().Prefs().HasKey("longitude");
    // Poll changes this to "location service" once a fix is accepted.
    m_source = stored ? "stored" : "default";
    engine::Log::Info("location", "the sky is computed for " + DescribePlace(UtilsAstro::m_Latitude, UtilsAstro::m_Longitude) +
                                      " (" + (stored ? "the stored place" : "the default place: none is stored") +
                                      "); waiting for the location service");
    RequestFineLocation();
    engine::FireAndForget(SetData(), "AutoPositionManager.SetData");
}

void AutoPositionManager::RequestFineLocation() {
    engine::LocationService* service = Service();
    if (!service) {
        engine::Log::Error("location", "no engine is running: the location service is not started");
        return;
    }
    // Recorded before the request, so that Poll can tell a permission granted later from one held
    // all along.
    m_permissionAtStart = service->HasPermission(kPermission);
    if (!m_permissionAtStart) service->RequestPermission(kPermission);
    // Starts without waiting for the user's answer; if the start fails for lack of permission,
    // Poll repeats it.
    service->Start();
}

// The wait comes first in the loop, so the session is checked again after every frame. The service
// is also looked up each time, since the engine may be gone by then.
engine::Task<void> AutoPositionManager::SetData() {
    while (true) {
        co_await engine::NextFrame(engine::FrameTiming::Update);
        if (!AppSession::Running()) co_return;
        engine::LocationService* service = Service();
        if (service && Poll(*service)) co_return;
    }
}

// Returns true only when a fix has been taken over, which ends the loop in SetData.
bool AutoPositionManager::Poll(engine::LocationService& service) {
    const engine::LocationStatus status = service.Status();
    if (status != engine::LocationStatus::Running) {
        // The service could not run without the permission; once the user grants it, start again.
        const bool stopped = status == engine::LocationStatus::Failed || status == engine::LocationStatus::Stopped;
        // `m_restarted` allows a single retry; without it a service that keeps failing would be
        // started again every frame.
        if (stopped && !m_permissionAtStart && !m_restarted && service.HasPermission(kPermission)) {
            m_restarted = true;
            engine::Log::Info("location", "the location permission was granted; starting the location service again");
            service.Start();
        }
        return false;
    }
    std::string why;
    double lon = 0;
    if (!service.HasFix()) {
        why = "the service is running but has no fix yet";
    } else if (ValidatePlace(service.LastLatitude(), service.LastLongitude(), lon, why)) {
        // Uses the wrapped longitude from ValidatePlace, not the raw one the service reported.
        UtilsAstro::SetLatLon(static_cast<float>(service.LastLatitude()), static_cast<float>(lon));
        DataState = true;
        m_source = "location service";
        // One accepted fix is enough, so the service does not go on running.
        service.Stop();
        engine::Log::Info("location", "the sky is now computed for " + DescribePlace(UtilsAstro::m_Latitude, UtilsAstro::m_Longitude) +
                                          " (from the location service)");
        return true;
    }
    // The same refusal every frame is said once.
    if (why != m_lastRefusal) {
        // Remembering the text means a new reason is still logged, for instance when "no fix yet"
        // gives way to a latitude out of range.
        m_lastRefusal = why;
        engine::Log::Warning("location", "location report ignored, the place is kept: " + why);
    }
    return false;
}
