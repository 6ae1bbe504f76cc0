// The star field's photometry: sizes and brightnesses from magnitudes, the limit deepening with the
// zoom and rising with a bright sky, and the factoring into a star's part and the view's part.
#include "scene/StarPhotometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/SkyDaylight.h"

namespace {

TEST(StarPhotometryTest, BrightStarsAreFarBiggerAndBrighterThanFaintOnes) {
    using StarPhotometry::Look;
    for (float fov : {120.0f, 50.0f, 20.0f, 5.0f, 0.5f}) {
        const auto sirius = Look(-1.46f, fov), vega = Look(0.03f, fov), mag4 = Look(4.0f, fov), mag6 = Look(6.0f, fov);
        EXPECT_GE(sirius.diameterPx, 2.0f * mag4.diameterPx) << fov;
        EXPECT_GT(sirius.brightness, vega.brightness) << fov;
        EXPECT_GT(vega.diameterPx, mag4.diameterPx) << fov;
        EXPECT_GT(mag4.brightness, mag6.brightness) << fov;
        // Bright stars are overexposed, a star at the limit is faint but visible on a dark sky.
        EXPECT_GT(sirius.brightness, 1.0f) << fov;
        const auto atLimit = Look(StarPhotometry::LimitingMagnitude(fov), fov);
        EXPECT_NEAR(atLimit.brightness, 0.2f, 1e-4f) << fov;
        // Sizes follow the magnitude alone, not the zoom.
        EXPECT_FLOAT_EQ(mag4.diameterPx, Look(4.0f, 50.0f).diameterPx) << fov;
        EXPECT_GE(atLimit.diameterPx, 2.5f) << fov;
        EXPECT_LE(atLimit.diameterPx, 4.5f) << fov;
        // No star fills the screen.
        EXPECT_LE(Look(-4.5f, fov).diameterPx, 40.0f) << fov;
    }
    // At the opening view, in pixels: a magnitude-4 star 5-7 px, Sirius 17-23 px.
    EXPECT_NEAR(Look(4.0f, 50.0f).diameterPx, 6.0f, 1.0f);
    EXPECT_NEAR(Look(-1.46f, 50.0f).diameterPx, 20.0f, 3.0f);
}

TEST(StarPhotometryTest, TheLimitDeepensWithTheZoomAndRisesWithTheSky) {
    using StarPhotometry::LimitingMagnitude;
    EXPECT_NEAR(LimitingMagnitude(50.0f), 6.2f, 1e-5f);
    EXPECT_NEAR(LimitingMagnitude(5.0f), 8.0f, 1e-5f);
    EXPECT_FLOAT_EQ(LimitingMagnitude(0.001f), 10.0f);
    EXPECT_FLOAT_EQ(LimitingMagnitude(170.0f), 5.5f);
    EXPECT_LT(LimitingMagnitude(120.0f), LimitingMagnitude(50.0f));
    EXPECT_NEAR(LimitingMagnitude(50.0f, 4.0f), 2.2f, 1e-5f);
    // A magnitude-7 star is brighter zoomed in than in the opening view.
    EXPECT_GT(StarPhotometry::Look(7.0f, 5.0f).brightness, 1.8f * StarPhotometry::Look(7.0f, 50.0f).brightness);
}

TEST(StarPhotometryTest, TheBrightnessFactorsIntoTheStarAndTheView) {
    for (float fov : {90.0f, 30.0f, 2.0f}) {
        for (float shift : {0.0f, 3.0f, 9.5f}) {
            for (float m : {-1.5f, 2.0f, 6.8f}) {
                const float b = StarPhotometry::Look(m, fov, shift).brightness;
                EXPECT_NEAR(StarPhotometry::IntrinsicBrightness(m) * StarPhotometry::ViewGain(fov, shift), b, 1e-4f * b);
            }
        }
    }
}

TEST(StarPhotometryTest, ALevelQuadGivesItsReferenceStarRoomForTheHalo) {
    // 1920 pixels tall, the sphere at 777: the world size converts back to the quad's pixels.
    for (float fov : {100.0f, 50.0f, 1.0f}) {
        for (int level : {0, 3, 7}) {
            const float scale = 1.25f;
            const float px = StarPhotometry::QuadPixelsPerScale(level, scale, fov) * scale;
            const float core = StarPhotometry::Look(StarPhotometry::LevelReferenceMagnitude(level), fov).diameterPx;
            EXPECT_NEAR(px, StarPhotometry::kQuadPerCore * core, 1e-3f * px);
            const float world = StarPhotometry::QuadWorldPerScale(level, scale, fov, 777.0f, 1920.0f) * scale;
            EXPECT_NEAR(world * 1920.0f / (2.0f * 777.0f * std::tan(fov * 0.5f * 3.14159265f / 180.0f)), px, 1e-3f * px);
        }
    }
}

}  // namespace

// What a bright sky leaves: at night everything (even what lies below the night's limit), by day
// Venus but not Jupiter or Mercury, and the constellation figures go with the daylight.
TEST(StarPhotometryTest, TheSkyFadeKeepsTheNightAndLeavesOnlyVenusBrightObjectsByDay) {
    constexpr float kNoon = 10.5f;  // the daylight shift at noon
    struct Case {
        const char* what;
        float m, fov, shift, expected;
    } cases[] = {
        {"Neptune at night", 7.9f, 50, 0, 1},
        {"Jupiter at night", -2.6f, 50, 0, 1},
        {"Venus at noon", -4.6f, 50, kNoon, 1},
        {"a faint Venus at noon, fading", -3.9f, 50, kNoon, 0.73f},
        {"Jupiter at noon", -2.6f, 50, kNoon, 0},
        {"Mercury at noon", -0.5f, 50, kNoon, 0},
        {"Jupiter at noon in a 5 degree view", -2.6f, 5, kNoon, 1},
        {"Saturn in twilight (shift 3)", 1.1f, 50, 3, 1},
        {"Uranus in twilight (shift 3)", 5.7f, 50, 3, 0},
        {"an unknown magnitude at noon", std::nanf(""), 50, kNoon, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(StarPhotometry::SkyFade(c.m, c.fov, c.shift), c.expected, 0.02f) << c.what;
    }
    EXPECT_FLOAT_EQ(SkyLookForSun(-30).figures, 1.0f);
    EXPECT_FLOAT_EQ(SkyLookForSun(45).figures, 0.0f);
    EXPECT_GT(SkyLookForSun(-8).figures, SkyLookForSun(-2).figures);
}
