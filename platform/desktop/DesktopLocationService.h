// The desktop's location service: the place given on the command line (--lat, --lon) is its one
// fix. Started, it runs with that fix, or fails at once when no place was given (the observer then
// keeps the stored or default place). A desktop asks no permission: every one reads as granted.
#pragma once

#include <optional>

#include "engine/device/LocationService.h"

namespace platform {

class DesktopLocationService final : public engine::LocationService {
public:
    struct Place {
        double latitudeDeg = 0;
        double longitudeDeg = 0;
    };

    explicit DesktopLocationService(std::optional<Place> place);
    void Start() override;

private:
    std::optional<Place> m_place;
};

}  // namespace platform
