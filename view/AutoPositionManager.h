// The observer's place from the device's location service: at start-up the fine-location permission
// is asked for (when it is not granted yet) and the service started; a frame-scheduled task then
// waits for a position and makes it the observer's place (UtilsAstro::SetLatLon, which also stores it
// for the next start). One position per run; until it arrives, and when none ever does, the sky stays
// at the stored place or the default one (39.9° N, 116.38° E).
//
// A report is applied only when it is sound: the service has a fix, both values are finite, the
// latitude lies in −90..90 and the longitude in −180..180 (180..360 is folded to −180..0). Any other
// report is logged and ignored, so garbage never overwrites the stored place. When the permission is
// granted only after the service was started (the first run after installing: the service failed for
// want of it), the service is started once more and the place arrives in the same run.
//
// Degrees, latitude north-positive, longitude east-positive.
#pragma once

#include <string>

#include "core/Singleton.h"
#include "engine/tasks/Task.h"

namespace engine {
class LocationService;
}

class AutoPositionManager : public Singleton<AutoPositionManager> {
public:
    static constexpr const char* kPermission = "android.permission.ACCESS_FINE_LOCATION";

    // Public so that tests can make instances of their own; the app uses singleton().
    AutoPositionManager() = default;

    // A position from the location service has been applied in this run.
    bool DataState = false;

    // Start-up: writes where the sky is computed for to the log, RequestFineLocation, then SetData
    // as a frame-scheduled task (not awaited).
    void GetAutoPosition();
    // Asks for the permission when it is not granted yet, then starts the service.
    void RequestFineLocation();
    // Waits, checking once per frame, for a sound position, applies it, sets DataState and stops
    // the service. Ends with the app.
    engine::Task<void> SetData();
    // One check of SetData on `service`: true once a position has been applied.
    bool Poll(engine::LocationService& service);

    // Whether (lat, lon) is a place: finite, latitude in −90..90, longitude in −180..360 (the part
    // beyond 180 folded into −180..0, written to `lonOut`). Otherwise false with the reason in `why`.
    static bool ValidatePlace(double lat, double lon, double& lonOut, std::string& why);
    // Where the sky is computed for: "default", "stored" or "location service".
    const std::string& PlaceSource() const { return m_source; }
    // "39.90° N, 116.38° E".
    static std::string DescribePlace(double lat, double lon);

private:
    engine::LocationService* Service() const;

    bool m_permissionAtStart = false;
    bool m_restarted = false;
    std::string m_lastRefusal;
    std::string m_source = "default";
};
