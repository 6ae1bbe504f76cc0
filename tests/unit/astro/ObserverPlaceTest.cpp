// A stored place is checked before the sky turns about it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/ObserverPlace.h"

namespace {

// Runs one table of latitude and longitude pairs through CheckObserverPlace, which returns an
// optional place: empty for a refused pair, otherwise the latitude with the longitude folded.
TEST(ObserverPlaceTest, LongitudesFoldIntoTheHalfTurnEitherSideAndImpossiblePlacesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lat, lon;
        bool valid;
        float wantLat, wantLon;
    };
    // Whole turns come off the longitude: 190 - 360 = -170 and 765 - 720 = 45, while -180 and 180
    // both keep their sign. Latitude is never folded, so 90.5 is refused.
    const Case cases[] = {
        {39.9, 116.38, true, 39.9f, 116.38f},
        {-90, -180, true, -90, -180},
        {90, 180, true, 90, 180},
        {-33.87, 190, true, -33.87f, -170},
        {0, -190, true, 0, 170},
        {10, 720 + 45, true, 10, 45},
        {90.5, 0, false, 0, 0},
        {-91, 0, false, 0, 0},
        {nan, 0, false, 0, 0},
        {0, nan, false, 0, 0},
        {0, inf, false, 0, 0},
        {-inf, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
        const auto place = CheckObserverPlace(c.lat, c.lon);
        ASSERT_EQ(place.has_value(), c.valid);
        // A refused row has no place to dereference, so its zero wants are never read.
        if (!place) continue;
        EXPECT_NEAR(place->latitudeDeg, c.wantLat, 1e-4);
        // The tolerance absorbs float rounding, yet a longitude off by a whole turn still fails.
        EXPECT_NEAR(place->longitudeDeg, c.wantLon, 1e-4);
    }
}

}  // namespace
