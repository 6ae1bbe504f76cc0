// The daily path chart's arithmetic: the phase of the start moment for rising, setting, culminating
// and flat circles, the wave picture and the marker riding on it, the preview offset of a scroll
// position and the recycling of the strip's cells after long flings.
#include "astro/SkyMapMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "core/Global.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::Vec3;

constexpr float kCell = 500.0f;
constexpr float kR = 777.0f;

// The chart's inputs for an object at `ra` hours, `dec` degrees, as UtilsSkyMap takes them from the
// sphere transforms: the circle's extent, the start height and whether the object is rising.
struct ChartInput {
    SkyMapMath::CircleExtent circle;
    float y0 = 0;
    bool isUp = false;
};
ChartInput InputFor(float ra, float dec) {
    auto at = [&](double hours) {
        const engine::Vec2 altAz = UtilsAstro::RaDec2AltAz(ra, dec, TimeSpan::FromHours(hours));
        return UtilsAstro::AltAz2Position(altAz.x, altAz.y);
    };
    ChartInput in;
    const Vec3 p0 = at(0);
    in.circle = SkyMapMath::DailyCircle(p0, at(8), at(16));
    in.y0 = p0.y;
    in.isUp = UtilsAstro::RaDec2AltAz(ra, dec, TimeSpan::FromMinutes(1)).x > UtilsAstro::RaDec2AltAz(ra, dec, {}).x;
    return in;
}

// The chart's arithmetic on the simple model's sky, whose hour angle (GetAzAltHa) the cases are
// built from; the chart follows whichever model places the sky (UtilsAstro::RaDec2AltAz).
class SkyMapMathTest : public ::testing::Test {
protected:
    void TearDown() override { SkyModel::Select(SkyModelKind::Accurate); }
    void SetUp() override {
        SkyModel::Select(SkyModelKind::Simple);
        UtilsAstro::Radius = kR;
        UtilsAstro::m_Latitude = 39.9f;
        UtilsAstro::m_Longitude = 116.38f;
        UtilsAstro::_Time = DateTime(2025, 3, 1, 12, 0, 0);
    }
    // The right ascension in hours of an object at hour angle `haHours` now.
    static float RaAtHourAngle(double haHours) {
        const AzAltHa now = Global::GetAzAltHa(UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, 0.0, 0.0,
                                               UtilsAstro::_Time);
        return static_cast<float>(std::fmod(now.hourAngle / 15.0 - haHours + 48.0, 24.0));
    }
};

// The phase is the hour angle measured on the wave: a rising object (east of the meridian) sits left
// of the crest, a setting one right of it, each by its hour angle's share of a day; one at the
// meridian is on the crest.
TEST_F(SkyMapMathTest, PhaseOffsetFollowsTheHourAngle) {
    struct {
        double haHours;
        float dec;
    } const cases[] = {{-3, 20}, {3, 20}, {-7, -10}, {9, 60}, {0.02, 35}};
    for (const auto& c : cases) {
        const ChartInput in = InputFor(RaAtHourAngle(c.haHours), c.dec);
        const float x = SkyMapMath::PhaseOffset(in.y0, in.circle.top, in.circle.bottom, in.isUp, kCell);
        EXPECT_EQ(in.isUp, c.haHours < 0) << c.haHours;
        // One day is one cell; the sidereal day and the float heights leave well under a unit.
        EXPECT_NEAR(x, c.haHours / 24.0 * kCell, 1.5) << "units, hour angle " << c.haHours;
    }
}

// Near culmination single precision pushes the acos argument just past 1 (57 of 2,000,000 random
// cases): acos then gave NaN and the chart previewed nothing for that object.
TEST_F(SkyMapMathTest, PhaseOffsetAtCulminationStaysANumber) {
    struct {
        float y0, top, bottom;
        float expected;
    } const cases[] = {
        {700.00006f, 700.0f, -300.0f, 0.0f},     // a hair above the crest: argument 1.0000001
        {-300.00003f, 700.0f, -300.0f, 250.0f},  // below the trough: half a day either way
    };
    for (const auto& c : cases) {
        const float x = SkyMapMath::PhaseOffset(c.y0, c.top, c.bottom, false, kCell);
        ASSERT_FALSE(std::isnan(x)) << c.y0;
        EXPECT_NEAR(x, c.expected, 0.01) << c.y0;
        EXPECT_FLOAT_EQ(SkyMapMath::OffsetHours(-x - kCell, x, kCell), 24.0f);
    }
}

// At the celestial pole the daily circle is a point: the wave is flat at its height and scrolling
// previews nothing (no NaN reaches the preview offset).
TEST_F(SkyMapMathTest, FlatCircleGivesAFlatWaveAndNoOffset) {
    const ChartInput in = InputFor(3.0f, 90.0f);
    EXPECT_NEAR(in.circle.top, in.circle.bottom, 1e-3);
    EXPECT_NEAR(in.circle.top, kR * std::sin(39.9f * 3.14159265f / 180.0f), 0.05);
    const float x = SkyMapMath::PhaseOffset(in.y0, in.circle.top, in.circle.bottom, in.isUp, kCell);
    for (float contentX : {-500.0f, 0.0f, 250.0f}) EXPECT_EQ(SkyMapMath::OffsetHours(contentX, x, kCell), 0.0f);
    const int row = SkyMapMath::WaveRow(0, in.circle.top, in.circle.bottom, kR);
    for (int column : {100, 256, 511}) EXPECT_EQ(SkyMapMath::WaveRow(column, in.circle.top, in.circle.bottom, kR), row);
}

// Scrolling: every 500 units are a day, content moved left previews later.
TEST(SkyMapMathOffsets, ScrollPositionsPreviewHours) {
    const float xOffset = -62.5f;
    struct {
        float contentX, hours;
    } const cases[] = {{62.5f, 0}, {62.5f - 500, 24}, {62.5f + 250, -12}, {62.5f - 125, 6}};
    for (const auto& c : cases) EXPECT_NEAR(SkyMapMath::OffsetHours(c.contentX, xOffset, kCell), c.hours, 1e-4);
}

// The picture's band: lowest at the edges, highest in the middle, 15 rows thick, rows off the picture
// clipped; and the marker, computed by its own formula, on the band's centre line everywhere (it once
// swung 1/0.9 as far as the drawn line, 5.8 units off at the crests of this circle).
TEST(SkyMapMathWave, MarkerRidesOnTheDrawnWave) {
    struct {
        float top, bottom;
    } const circles[] = {{700, -300}, {777, -777}, {300, 100}, {-200, -600}};
    std::vector<std::uint8_t> rgba(SkyMapMath::kTexWidth * SkyMapMath::kTexHeight * 4);
    for (const auto& c : circles) {
        SkyMapMath::FillWave(rgba, c.top, c.bottom, kR);
        auto grey = [&](int column, int row) {
            return rgba[(static_cast<std::size_t>(row) * SkyMapMath::kTexWidth + column) * 4 + 3] != 0;
        };
        EXPECT_LT(SkyMapMath::WaveRow(0, c.top, c.bottom, kR), SkyMapMath::WaveRow(256, c.top, c.bottom, kR));
        for (int column = 0; column < SkyMapMath::kTexWidth; column += 37) {
            const int row = SkyMapMath::WaveRow(column, c.top, c.bottom, kR);
            int thick = 0;
            for (int j = 0; j < SkyMapMath::kTexHeight; ++j) thick += grey(column, j) ? 1 : 0;
            EXPECT_EQ(thick, 15) << column;
            EXPECT_TRUE(grey(column, row - 7) && grey(column, row + 7) && !grey(column, row + 8)) << column;
        }
        // Content x under the marker maps to column (250 - x) / 500 * 512 of the centred cell; the
        // 180-unit picture puts row r at (r - 128) * 90 / 128 units from the horizon. Whole columns
        // and rows leave up to two units on the steepest slopes; the old marker was 9 off at a crest.
        for (float x = -250.0f; x <= 250.0f; x += 10.0f) {
            const int column = std::min(511, static_cast<int>((250.0f - x) / kCell * 512.0f));
            const float waveUnits = (SkyMapMath::WaveRow(column, c.top, c.bottom, kR) - 128.0f) * 90.0f / 128.0f;
            EXPECT_NEAR(SkyMapMath::MarkerY(x, kCell, c.top, c.bottom, kR), waveUnits, 2.0) << x << " " << c.top;
        }
    }
}

// The old rule compared screen pixels with interface units and moved one cell per scroll event: at
// other canvas scales or after a fling it left the strip blank. In content units and looping until
// stable, every position of a 1000-unit viewport is covered after a fling of any length.
TEST(SkyMapMathCells, RecyclingKeepsTheViewportCovered) {
    const float viewportHalf = 500.0f;
    for (float fling : {1400.0f, -1400.0f, 1500.0f, 4400.0f, -4400.0f, 37.5f, -1250.1f}) {
        std::vector<float> cells = {-1000, -500, 0, 500, 1000};
        std::vector<int> ids = {1, 2, 3, 4, 5};
        // The fling in steps, as scroll events arrive, and in one jump.
        for (int steps : {1, 7}) {
            cells = {-1000, -500, 0, 500, 1000};
            ids = {1, 2, 3, 4, 5};
            for (int s = 1; s <= steps; ++s) {
                SkyMapMath::RecycleCells(cells, fling * s / steps, kCell, [&](std::size_t from, std::size_t to) {
                    const int id = ids[from];
                    ids.erase(ids.begin() + static_cast<long>(from));
                    ids.insert(ids.begin() + static_cast<long>(to), id);
                });
            }
            for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_FLOAT_EQ(cells[i] - cells[i - 1], kCell);
            EXPECT_LE(fling + cells.front() - kCell / 2, -viewportHalf) << fling;
            EXPECT_GE(fling + cells.back() + kCell / 2, viewportHalf) << fling;
            // Each cell moved as a whole: ids stay a rotation of 1..5.
            for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] % 5 + 1) << fling;
        }
    }
}

}  // namespace
