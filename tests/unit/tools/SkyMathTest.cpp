// Texts and angles of the catalogue builder: the coordinate texts with their carries and signs, the
// distance rules, precession to B1875 and the constellation boundary test built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/catalogue/ConstellationBounds.h"
#include "tools/catalogue/DeepSky.h"
#include "tools/catalogue/SkyMath.h"

namespace {

using namespace catalogue;

TEST(SkyTextTest, RightAscensionRoundsToATenthOfASecondAndCarries) {
    struct Case {
        double raDeg;
        const char* text;
    };
    const std::vector<Case> cases = {
        {101.2872, "06h 45m 08.9s"},                          // Sirius
        {(6 + 44 / 60.0 + 59.96 / 3600) * 15, "06h 45m 00.0s"},  // 59.96 s carries into the minute
        {(6 + 59 / 60.0 + 59.95 / 3600) * 15, "07h 00m 00.0s"},  // ... and the hour
        {(23 + 59 / 60.0 + 59.97 / 3600) * 15, "00h 00m 00.0s"}, // ... and wraps the day
        {-15.0, "23h 00m 00.0s"},
        {0.0, "00h 00m 00.0s"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatRaText(c.raDeg), c.text) << c.raDeg;
}

TEST(SkyTextTest, DeclinationKeepsItsSignAndCarries59Point5Seconds) {
    struct Case {
        double decDeg;
        const char* text;
    };
    const std::vector<Case> cases = {
        {-16.7161, "\u221216\u00B0 42\u2032 58\u2033"},
        {-0.2991, "\u221200\u00B0 17\u2032 57\u2033"},  // Mintaka: the sign of a value above −1°
        {10 + 59 / 60.0 + 59.5 / 3600, "+11\u00B0 00\u2032 00\u2033"},
        {-(10 + 42 / 60.0 + 59.5 / 3600), "\u221210\u00B0 43\u2032 00\u2033"},
        {-0.0001, "+00\u00B0 00\u2032 00\u2033"},  // rounds to zero: no minus
        {90.0, "+90\u00B0 00\u2032 00\u2033"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDecText(c.decDeg), c.text) << c.decDeg;
}

TEST(SkyTextTest, DistanceAndAbsoluteMagnitudeNeedAPositiveParallax) {
    EXPECT_NEAR(*DistanceLy(379.21), 8.601, 0.001);
    EXPECT_NEAR(*AbsoluteMagnitude(-1.44, 379.21), 1.45, 0.01);  // Sirius
    EXPECT_NEAR(*AbsoluteMagnitude(5.0, 100.0), 5.0, 1e-12);       // at 10 pc, M = m
    for (std::optional<double> p : {std::optional<double>(0.0), std::optional<double>(-1.2), std::optional<double>()}) {
        EXPECT_FALSE(DistanceLy(p).has_value());
        EXPECT_FALSE(AbsoluteMagnitude(3.0, p).has_value());
    }
    EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(FormatFixed(-1.444, 2), "-1.44");
}

TEST(PrecessionTest, MovesThePoleAndTheEquinoxByTheRatesOf125Years) {
    // From J2000 back to B1875: the pole moves by n·t = 20.04″/yr × 125 yr = 0.696°, and a point at
    // the equinox by m·t = 46.12″/yr × 125 yr = 1.601° in right ascension.
    const RaDec pole = PrecessJ2000ToB1875({0, 90});
    EXPECT_NEAR(pole.decDeg, 90 - 0.696, 0.002);
    const RaDec equinox = PrecessJ2000ToB1875({0, 0});
    EXPECT_NEAR(equinox.raDeg, 360 - 1.601, 0.002);
    EXPECT_NEAR(equinox.decDeg, -0.696, 0.002);
}

// The J2000 position whose B1875 position is `b1875` (the test inverts the precession numerically).
RaDec ToJ2000(const RaDec& b1875) {
    RaDec j = b1875;
    for (int i = 0; i < 40; ++i) {
        const RaDec p = PrecessJ2000ToB1875(j);
        j.raDeg = NormalizeDeg(j.raDeg + WrapDeg180(b1875.raDeg - p.raDeg));
        j.decDeg += b1875.decDeg - p.decDeg;
    }
    return j;
}

TEST(ConstellationBoundsTest, EdgesRunAlongConstantDeclinationOfB1875) {
    // A boundary from RA −80° to +80° along B1875 declination 60° bulges by half a degree in the J2000
    // (RA, Dec) plane. A star 0.3° outside it lies north of the straight J2000 chord, so a test without
    // precession would put it inside.
    ConstellationBounds bounds;
    bounds.AddPolygon("Cas", {ToJ2000({280, 60}), ToJ2000({80, 60}), ToJ2000({80, 70}), ToJ2000({280, 70})});
    EXPECT_TRUE(bounds.Find(ToJ2000({0, 59.7})).empty());
    EXPECT_EQ(bounds.Find(ToJ2000({0, 60.3})), std::vector<std::string>{"Cas"});
    EXPECT_EQ(bounds.Find(ToJ2000({350, 69.7})), std::vector<std::string>{"Cas"});
    EXPECT_TRUE(bounds.Find(ToJ2000({100, 65})).empty());
}

TEST(ConstellationBoundsTest, PolarRingsHoldTheirPoles) {
    ConstellationBounds bounds;
    std::vector<RaDec> north, south;
    for (int ra = 0; ra < 360; ra += 45) north.push_back(ToJ2000({double(ra), 80}));
    for (int ra = 315; ra >= 0; ra -= 45) south.push_back(ToJ2000({double(ra), -75}));  // the other way round
    bounds.AddPolygon("UMi", north);
    bounds.AddPolygon("Oct", south);
    // A polygon that straddles 0h.
    bounds.AddPolygon("Psc", {ToJ2000({350, -5}), ToJ2000({10, -5}), ToJ2000({10, 5}), ToJ2000({350, 5})});
    struct Case {
        RaDec j2000;
        const char* expected;  // "" = none
    };
    const std::vector<Case> cases = {
        {{0, 90}, "UMi"},    {{123, 86}, "UMi"},  {{300, 84}, "UMi"}, {{200, 70}, ""},
        {{0, -90}, "Oct"},   {{77, -85}, "Oct"},  {{250, -80}, "Oct"}, {{250, -70}, ""},
        {{355, 0}, "Psc"},   {{5, 2}, "Psc"},     {{20, 0}, ""},      {{180, 0}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = bounds.Find(c.j2000);
        if (*c.expected == 0) {
            EXPECT_TRUE(found.empty()) << c.j2000.raDeg << " " << c.j2000.decDeg;
        } else {
            EXPECT_EQ(found, std::vector<std::string>{c.expected}) << c.j2000.raDeg << " " << c.j2000.decDeg;
        }
    }
}

TEST(ConstellationBoundsTest, TwoPolygonsOfOneConstellationAnswerWithOneName) {
    ConstellationBounds bounds;
    bounds.AddPolygon("Ser", {{230, 0}, {240, 0}, {240, 10}, {230, 10}});
    bounds.AddPolygon("Ser", {{265, -15}, {280, -15}, {280, 5}, {265, 5}});
    EXPECT_EQ(bounds.Find({235, 5}), std::vector<std::string>{"Ser"});
    EXPECT_EQ(bounds.Find({270, -5}), std::vector<std::string>{"Ser"});
    EXPECT_TRUE(bounds.Find({250, 0}).empty());
}

TEST(PictureCornersTest, CornersSurroundTheCentreEvenAcross0h) {
    for (double pa : {0.0, 35.0, 90.0}) {
        const std::vector<RaDec> corners = PictureCorners({359.9, 41.0}, 1.0, pa);
        ASSERT_EQ(corners.size(), 4u);
        double ra = 0, dec = 0;
        for (const RaDec& c : corners) {
            ra += c.raDeg / 4;
            dec += c.decDeg / 4;
            EXPECT_NEAR(SeparationDeg(c, {359.9, 41.0}), 0.5 * std::sqrt(2.0), 0.001);
        }
        EXPECT_NEAR(ra, 359.9, 0.001) << pa;  // no corner jumped to the other side of 0h
        // The tangent plane bends the corners' mean declination towards the pole by h² tan δ / 2.
        EXPECT_NEAR(dec, 41.0, 0.003) << pa;
    }
    // Position angle 0: the first corner is the north-east one (top left seen from inside the sphere).
    const std::vector<RaDec> c = PictureCorners({100, 0}, 1.0, 0);
    EXPECT_GT(c[0].decDeg, 0);
    EXPECT_GT(c[0].raDeg, 100);
    EXPECT_LT(c[1].raDeg, 100);
    EXPECT_LT(c[2].decDeg, 0);
}

}  // namespace
