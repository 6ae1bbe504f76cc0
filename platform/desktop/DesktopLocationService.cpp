/*
 * Serves an optional fixed place as the only location fix: Start sets the fix before it reports
 * Running, and without a place it reports Failed and sets none.
 */
#include "platform/desktop/DesktopLocationService.h"

#include "engine/log/Log.h"

namespace platform {

DesktopLocationService::DesktopLocationService(std::optional<Place> place) : m_place(place) {
    SetAllPermissions(true);
}

void DesktopLocationService::Start() {
    if (!m_place) {
        engine::Log::Info("location", "no place given on the command line (--lat, --lon); the stored place is kept");
        SetStatus(engine::LocationStatus::Failed);
        return;
    }
    SetFix(m_place->latitudeDeg, m_place->longitudeDeg);
    SetStatus(engine::LocationStatus::Running);
}

}  // namespace platform
