// The device location service and its runtime permission.
//
// Start() moves a stopped service to Initializing; the platform then reports Running with a fix
// (LastLatitude/LastLongitude) or Failed. Stop() returns to Stopped and keeps the last fix. The
// permission is asked by name ("android.permission.ACCESS_FINE_LOCATION"); the answer arrives later
// through the platform (HasPermission then reads true). Main thread only.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

enum class LocationStatus { Stopped, Initializing, Running, Failed };

std::string_view ToString(LocationStatus s);
// "stopped", "initializing", "running", "failed" (case-insensitive).
std::optional<LocationStatus> ParseLocationStatus(std::string_view name);

class LocationService {
public:
    virtual ~LocationService() = default;

    LocationStatus Status() const { return m_status; }
    // Whether the user has switched location on for the device (false: Start fails).
    bool IsEnabledByUser() const { return m_enabledByUser; }
    // Degrees, the last fix; 0 before the first.
    double LastLatitude() const { return m_lat; }
    double LastLongitude() const { return m_lon; }
    bool HasFix() const { return m_hasFix; }

    virtual void Start();
    virtual void Stop();

    bool HasPermission(const std::string& permission) const;
    // Asks for the permission; the platform answers later (or never).
    virtual void RequestPermission(const std::string& permission);
    int PermissionRequests() const { return m_requests; }

    // Platform side.
    void SetStatus(LocationStatus s) { m_status = s; }
    void SetFix(double latDeg, double lonDeg) {
        m_lat = latDeg;
        m_lon = lonDeg;
        m_hasFix = true;
    }
    void SetEnabledByUser(bool enabled) { m_enabledByUser = enabled; }
    void SetPermission(const std::string& permission, bool granted);
    // Grants or refuses every permission asked for from now on, and those already known.
    void SetAllPermissions(bool granted);

private:
    LocationStatus m_status = LocationStatus::Stopped;
    bool m_enabledByUser = true;
    double m_lat = 0;
    double m_lon = 0;
    bool m_hasFix = false;
    int m_requests = 0;
    std::optional<bool> m_allGranted;
    std::set<std::string> m_granted;
    std::set<std::string> m_refused;
};

// A platform without a location service: Start fails at once with a warning.
class NoLocationService final : public LocationService {
public:
    void Start() override;
};

}  // namespace engine
