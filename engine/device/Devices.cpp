// The small device services: platform names, clocks, preferences, host calls, location, audio.
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/device/AudioSource.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/HostActivity.h"
#include "engine/device/LocationService.h"
#include "engine/device/Preferences.h"
#include "engine/device/RuntimePlatform.h"
#include "engine/device/Sensors.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
// The length test comes first because std::equal takes its count from a alone and would read past
// the end of a shorter b.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char can hold, hence
               // the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// Platform identity ---------------------------------------------------------------------------------

std::string_view ToString(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::iOS: return "iOS";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::Desktop: return "Desktop";
        case RuntimePlatform::Web: return "Web";
    }
    return "Desktop";
}

std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name) {
    // The names come from ToString, so both directions agree; a new enumerator must be added to
    // this list too, or its name parses to nullopt.
    for (auto p : {RuntimePlatform::Android, RuntimePlatform::iOS, RuntimePlatform::WindowsEditor,
                   RuntimePlatform::Desktop, RuntimePlatform::Web}) {
        if (EqualsNoCase(name, ToString(p))) return p;
    }
    return std::nullopt;
}

// Clocks --------------------------------------------------------------------------------------------

DateTime SystemClock::UtcNow() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 ns: one second after the Unix epoch is 1,000,000,000 ns, so 10,000,000 ticks
    // are added to kUnixEpochTicks.
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return DateTime::FromTicks(DateTime::kUnixEpochTicks + ticks);
}

void ManualClock::Advance(double seconds) {
    // A 1/60 s frame is 16.67 ms and moves the clock 17 ms; a step under half a millisecond leaves
    // it where it is.
    const double ms = std::round(seconds * 1000.0);
    const std::int64_t ticks = static_cast<std::int64_t>(ms) * TimeSpan::kTicksPerMillisecond;
    const std::int64_t target = std::clamp<std::int64_t>(m_utc.Ticks() + ticks, DateTime::kMinTicks, DateTime::kMaxTicks);
    m_utc = DateTime::FromTicks(target);
}

// Preferences ---------------------------------------------------------------------------------------

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    // A key last set with SetInt still reads here: a stored 3 gives 3.0f, while a stored text
    // gives the default.
    if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return defaultValue;
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    // No conversion this way: a stored float 2.5 yields the default rather than a truncated 2.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void Preferences::Put(const std::string& key, Value v) {
    // The value is in place before the hooks run, so a store that saves from OnChanged writes the
    // new one. Both hooks run even when the value is unchanged.
    m_values[key] = std::move(v);
    OnKeyReplaced(&key);
    OnChanged();
}

void Preferences::DeleteKey(const std::string& key) {
    const bool had = m_values.erase(key) != 0;
    // Runs even when m_values lacks the key, because a store may hold a member of that name it
    // could not load; OnChanged follows only if a value was really removed.
    OnKeyReplaced(&key);
    if (had) OnChanged();
}

void Preferences::DeleteAll() {
    m_values.clear();
    OnKeyReplaced(nullptr);
    OnChanged();
}

// Host activity -------------------------------------------------------------------------------------

void NoHostActivity::Call(const std::string& method) {
    throw HostCallError("no host activity on this platform: cannot call \"" + method + "\"");
}

void RecordingHostActivity::Call(const std::string& method) {
    // Recorded before the availability test, so Calls() also lists calls that went on to throw.
    m_calls.push_back(method);
    if (!m_available) throw HostCallError("no host activity on this platform: cannot call \"" + method + "\"");
}

// Sensors -------------------------------------------------------------------------------------------

void Sensors::SetGyroEnabled(bool enabled) {
    if (enabled && !m_gyroSupported && !m_warned) {
        m_warned = true;
        Log::Warning("sensors", "this device has no gyroscope; its attitude stays at identity");
    }
    m_gyroEnabled = enabled;
}

void Sensors::SetCompassEnabled(bool enabled) {
    if (enabled && !m_magSupported && !m_warned) {
        m_warned = true;
        Log::Warning("sensors", "this device has no magnetometer; its readings stay at zero");
    }
    m_compassEnabled = enabled;
}

// Location ------------------------------------------------------------------------------------------

std::string_view ToString(LocationStatus s) {
    switch (s) {
        case LocationStatus::Stopped: return "stopped";
        case LocationStatus::Initializing: return "initializing";
        case LocationStatus::Running: return "running";
        case LocationStatus::Failed: return "failed";
    }
    return "stopped";
}

std::optional<LocationStatus> ParseLocationStatus(std::string_view name) {
    for (auto s : {LocationStatus::Stopped, LocationStatus::Initializing, LocationStatus::Running, LocationStatus::Failed}) {
        if (EqualsNoCase(name, ToString(s))) return s;
    }
    return std::nullopt;
}

void LocationService::Start() {
    if (!m_enabledByUser) {
        m_status = LocationStatus::Failed;
        return;
    }
    // Starting again while Initializing or Running changes nothing, so a repeated call cannot
    // throw a running service back; after Failed it is a retry.
    if (m_status == LocationStatus::Stopped || m_status == LocationStatus::Failed) m_status = LocationStatus::Initializing;
}

void LocationService::Stop() { m_status = LocationStatus::Stopped; }

// An answer for the named permission outranks the blanket one: after SetAllPermissions(true) and
// SetPermission(p, false), p reads false and other names true. With no answer at all the result is
// false.
bool LocationService::HasPermission(const std::string& permission) const {
    if (m_granted.count(permission)) return true;
    if (m_refused.count(permission)) return false;
    return m_allGranted.value_or(false);
}

// Only counts the request; HasPermission changes when the platform side calls SetPermission or
// SetAllPermissions.
void LocationService::RequestPermission(const std::string& /*permission*/) { ++m_requests; }

void LocationService::SetPermission(const std::string& permission, bool granted) {
    // Each branch removes the name from the opposite set, so a name is never in both and the
    // latest answer wins.
    if (granted) {
        m_granted.insert(permission);
        m_refused.erase(permission);
    } else {
        m_refused.insert(permission);
        m_granted.erase(permission);
    }
}

void LocationService::SetAllPermissions(bool granted) {
    m_allGranted = granted;
    // Earlier single answers would outrank the new blanket one in HasPermission, so they are
    // dropped.
    m_granted.clear();
    m_refused.clear();
}

void NoLocationService::Start() {
    Log::Warning("location", "this platform has no location service");
    SetStatus(LocationStatus::Failed);
}

// Audio ---------------------------------------------------------------------------------------------

void RecordingAudioSource::Play() {
    m_calls.emplace_back("Play");
    m_playing = true;
    m_paused = false;
}

void RecordingAudioSource::Pause() {
    m_calls.emplace_back("Pause");
    // Only a playing source becomes paused: Pause on a stopped one leaves nothing for UnPause, and
    // a second Pause keeps the first one's state.
    if (m_playing) m_paused = true;
    m_playing = false;
}

void RecordingAudioSource::UnPause() {
    m_calls.emplace_back("UnPause");
    if (m_paused) {
        m_paused = false;
        m_playing = true;
    }
}

void RecordingAudioSource::Stop() {
    m_calls.emplace_back("Stop");
    m_playing = false;
    m_paused = false;
}

}  // namespace engine
