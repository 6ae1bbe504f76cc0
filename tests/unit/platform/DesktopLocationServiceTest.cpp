// The desktop's location service: the command line's place is its fix; without one it fails.
#include "platform/desktop/DesktopLocationService.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"

namespace {

TEST(DesktopLocationServiceTest, RunsWithTheGivenPlaceOrFailsWithoutOne) {
    engine::Log::SetEcho(false);
    // Latitude comes first, then longitude; the differing signs and sizes would show up a swap.
    platform::DesktopLocationService given(platform::DesktopLocationService::Place{-33.87, 151.21});
    EXPECT_TRUE(given.HasPermission("android.permission.ACCESS_FINE_LOCATION")) << "a desktop asks no permission";
    // Knowing the place is not yet a fix: it is reported only once Start() has run.
    EXPECT_FALSE(given.HasFix());
    given.Start();
    EXPECT_EQ(given.Status(), engine::LocationStatus::Running);
    EXPECT_TRUE(given.HasFix());
    EXPECT_DOUBLE_EQ(given.LastLatitude(), -33.87);
    EXPECT_DOUBLE_EQ(given.LastLongitude(), 151.21);

    platform::DesktopLocationService none(std::nullopt);
    none.Start();
    // With no place there is nothing to wait for, so Start() itself ends in Failed.
    EXPECT_EQ(none.Status(), engine::LocationStatus::Failed);
    EXPECT_FALSE(none.HasFix());
}

}  // namespace
