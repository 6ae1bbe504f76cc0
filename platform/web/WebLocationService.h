// The location through navigator.geolocation. Start watches the position: the first fix makes the
// service Running (and grants the permission, which the browser asked for with its own prompt), each
// later one moves the fix. A refusal fails the service and refuses the permission; no position
// (unavailable, timed out) fails it too. Either way the watch ends, so the app keeps its stored
// place and no error repeats. A page without geolocation (or outside a secure context, as phones
// require https) fails at Start.
#pragma once

#include "engine/device/LocationService.h"

namespace platform {

class WebLocationService final : public engine::LocationService {
public:
    static constexpr const char* kPermission = "android.permission.ACCESS_FINE_LOCATION";

    WebLocationService();
    ~WebLocationService() override;

    void Start() override;
    void Stop() override;

    // DOM side: a position, or an error with the Geolocation API's code (1 denied, 2 unavailable,
    // 3 timeout, 0 no geolocation at all).
    void Position(double latitudeDeg, double longitudeDeg);
    void Error(int code, const std::string& message);

private:
    int m_watch = -1;
};

}  // namespace platform
