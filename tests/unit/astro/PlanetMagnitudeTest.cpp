// The planets' magnitudes: the formula at known geometries, and the whole path from the computed
// places of one night, when Venus, Jupiter and Mars were all bright in the evening sky.
#include "astro/PlanetMagnitude.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/SkyModel.h"
#include "engine/time/DateTime.h"

namespace {

TEST(PlanetMagnitudeTest, TheFormulaAtKnownGeometries) {
    struct Case {
        const char* what;
        PlanetName planet;
        double r, delta, phase, expected;
    } cases[] = {
        {"Jupiter at a perihelic opposition", PlanetName::JUPITER, 4.95, 3.95, 0, -2.94},
        {"Venus near its greatest brilliancy", PlanetName::VENUS, 0.72, 0.40, 118, -4.7},
        {"Mars at the opposition of 2003", PlanetName::MARS, 1.38, 0.373, 0, -2.96},
        {"Mercury near its greatest elongation", PlanetName::MERCURY, 0.40, 0.90, 95, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(astro::PlanetMagnitude(c.planet, c.r, c.delta, c.phase), c.expected, 0.3) << c.what;
    }
    EXPECT_TRUE(std::isnan(astro::PlanetMagnitude(PlanetName::SUN, 1, 1, 0)));
    EXPECT_TRUE(std::isnan(astro::PlanetMagnitude(PlanetName::MOON, 1, 0.0026, 90)));
    EXPECT_TRUE(std::isnan(astro::PlanetMagnitude(PlanetName::MARS, 0, 1, 0)));
    EXPECT_TRUE(std::isnan(astro::PlanetMagnitude(PlanetName::MARS, 1.5, -1, 0)));
    // The Moon's record carries no distance.
    PlanetPosData moon, sun;
    sun.distance = 1;
    EXPECT_TRUE(std::isnan(astro::PlanetMagnitude(PlanetName::VENUS, moon, sun)));
}

TEST(PlanetMagnitudeTest, MidJanuary2025FromTheComputedPlaces) {
    const engine::DateTime t(2025, 1, 15, 12, 0, 0);
    PlanetPosData sun;
    SkyModel::Body(116.38, 39.9, PlanetName::SUN, t, sun);
    struct Case {
        PlanetName planet;
        double expected, tolerance;
    } cases[] = {
        {PlanetName::VENUS, -4.6, 0.3},   // a week after its greatest eastern elongation
        {PlanetName::MARS, -1.4, 0.3},    // at its opposition
        {PlanetName::JUPITER, -2.6, 0.3}, // five weeks after its opposition
        {PlanetName::SATURN, 1.1, 0.5},   // its rings nearly edge-on
        {PlanetName::URANUS, 5.7, 0.3},
        {PlanetName::NEPTUNE, 7.9, 0.3},
    };
    for (const Case& c : cases) {
        PlanetPosData body;
        SkyModel::Body(116.38, 39.9, c.planet, t, body);
        EXPECT_NEAR(astro::PlanetMagnitude(c.planet, body, sun), c.expected, c.tolerance) << PlanetNameText(c.planet);
    }
}

}  // namespace
