// What the location service reports is applied only when it is a place: no fix, NaN, a latitude
// beyond the poles or a longitude beyond 360° are logged and ignored, and 180..360 is folded.
#include "view/AutoPositionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/UtilsAstro.h"
#include "engine/device/LocationService.h"
#include "engine/log/Log.h"

namespace {

TEST(AutoPositionManagerTest, OnlyASoundFixBecomesTheObserversPlace) {
    engine::Log::SetEcho(false);
    UtilsAstro::m_Latitude = 39.9f;
    UtilsAstro::m_Longitude = 116.38f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Report {
        double lat, lon;
        const char* why;
    };
    for (const Report r : {Report{nan, 10, "not a number"}, Report{10, nan, "not a number"},
                           Report{91, 10, "latitude 91 is outside -90..90"},
                           Report{-90.5, 10, "latitude -90.5 is outside"},
                           Report{10, 361, "longitude 361 is outside"},
                           Report{10, -180.5, "longitude -180.5 is outside"},
                           Report{std::numeric_limits<double>::infinity(), 0, "not a number"}}) {
        AutoPositionManager manager;
        engine::LocationService service;
        service.SetStatus(engine::LocationStatus::Running);
        service.SetFix(r.lat, r.lon);
        engine::Log::ClearBuffer();
        EXPECT_FALSE(manager.Poll(service)) << r.lat << ", " << r.lon;
        EXPECT_FALSE(manager.DataState);
        EXPECT_EQ(service.Status(), engine::LocationStatus::Running) << "the service keeps running";
        const auto log = engine::Log::Tail(1);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].Format().find(r.why), std::string::npos) << log[0].Format();
        EXPECT_EQ(UtilsAstro::m_Latitude, 39.9f);
        EXPECT_EQ(UtilsAstro::m_Longitude, 116.38f);
    }

    // The same refusal in frame after frame is said once.
    AutoPositionManager manager;
    engine::LocationService service;
    service.SetStatus(engine::LocationStatus::Running);
    engine::Log::ClearBuffer();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(manager.Poll(service)) << "no fix";
    EXPECT_EQ(engine::Log::Tail(50).size(), 1u);

    // 200° east is 160° west; the place is applied and the service stopped.
    service.SetFix(-45.0, 200.0);
    EXPECT_TRUE(manager.Poll(service));
    EXPECT_TRUE(manager.DataState);
    EXPECT_EQ(service.Status(), engine::LocationStatus::Stopped);
    EXPECT_FLOAT_EQ(UtilsAstro::m_Latitude, -45.0f);
    EXPECT_FLOAT_EQ(UtilsAstro::m_Longitude, -160.0f);
}

}  // namespace
