/*
 * Carries the browser's geolocation into the engine's location state. Start opens a watch whose
 * JavaScript callbacks call the exported C functions, and these reach the registered instance
 * through g_location. Position and Error then set the permission, the fix and the status, and
 * ignore callbacks that arrive once the service is Stopped or Failed. Start can be called again
 * from either of those states.
 */
#include "platform/web/WebLocationService.h"

#include <emscripten/emscripten.h>

#include "engine/log/Log.h"

namespace {

platform::WebLocationService* g_location = nullptr;

// The watch's id, or -1 when the page has no geolocation (reported as error 0).
EM_JS(int, quorvia_geolocation_watch, (), {
    if (!navigator.geolocation || !window.isSecureContext) {
        // Posted through a timer, so the error reaches the service after Start has stored the
        // returned id, not in the middle of Start.
        setTimeout(() => Module.ccall("quorvia_location_error", null, ["number", "string"],
                                      [0, "no geolocation here (phones give it to https pages only)"]), 0);
        return -1;
    }
    return navigator.geolocation.watchPosition(
        (p) => Module.ccall("quorvia_location_position", null, ["number", "number"], [p.coords.latitude, p.coords.longitude]),
        (e) => Module.ccall("quorvia_location_error", null, ["number", "string"], [e.code, e.message || ""]),
        { enableHighAccuracy: false, maximumAge: 600000, timeout: 30000 });
});

EM_JS(void, quorvia_geolocation_clear, (int watch), {
    if (navigator.geolocation && watch >= 0) navigator.geolocation.clearWatch(watch);
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quorvia_location_position(double lat, double lon) {
    if (g_location) g_location->Position(lat, lon);
}

extern "C" EMSCRIPTEN_KEEPALIVE void quorvia_location_error(int code, const char* message) {
    if (g_location) g_location->Error(code, message ? message : "");
}

namespace platform {

WebLocationService::WebLocationService() { g_location = this; }

WebLocationService::~WebLocationService() {
    Stop();
    // A newer instance may have registered itself meanwhile; its registration must survive this
    // destructor.
    if (g_location == this) g_location = nullptr;
}

void WebLocationService::Start() {
    // A second watch would overwrite m_watch, and the first could then no longer be cleared.
    if (Status() == engine::LocationStatus::Initializing || Status() == engine::LocationStatus::Running) return;
    SetStatus(engine::LocationStatus::Initializing);
    m_watch = quorvia_geolocation_watch();
}

void WebLocationService::Stop() {
    quorvia_geolocation_clear(m_watch);
    m_watch = -1;
    // A failure stays visible after Stop instead of turning into an ordinary stop.
    if (Status() != engine::LocationStatus::Failed) SetStatus(engine::LocationStatus::Stopped);
}

void WebLocationService::Position(double latitudeDeg, double longitudeDeg) {
    if (Status() == engine::LocationStatus::Stopped || Status() == engine::LocationStatus::Failed) return;
    // Permission and fix are set before the status, so code that sees Running finds coordinates in
    // place.
    SetPermission(kPermission, true);
    SetFix(latitudeDeg, longitudeDeg);
    SetStatus(engine::LocationStatus::Running);
}

void WebLocationService::Error(int code, const std::string& message) {
    if (Status() == engine::LocationStatus::Stopped || Status() == engine::LocationStatus::Failed) return;
    // Codes 0, 2 and 3 say nothing about consent, so the permission stays as it was.
    if (code == 1) SetPermission(kPermission, false);
    engine::Log::Warning("location", (code == 1 ? "the location was refused" : "no location") +
                                         (message.empty() ? std::string() : ": " + message) + "; the stored place stays");
    quorvia_geolocation_clear(m_watch);
    m_watch = -1;
    SetStatus(engine::LocationStatus::Failed);
}

}  // namespace platform
