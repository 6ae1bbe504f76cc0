// The constellation names' colour against the night sky: readable as text contrast is usually
// measured (the ratio of relative luminances plus 0.05, at least 4.5:1) and yet quieter than the
// white star names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Color.h"
#include "panels/DlgStarTips/DlgStarTips.h"

namespace {

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const engine::Color& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
double Contrast(const engine::Color& a, const engine::Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(LabelContrastTest, ConstellationNamesAreReadableOnTheNightSkyYetQuieterThanStarNames) {
    engine::Color name;
    ASSERT_TRUE(engine::Color::TryParseHex(DlgStarTips::kGrowthColor, name));
    // The night sky behind the names in the screenshots: about (5, 7, 12), its Milky Way up to (24, 26, 34).
    const engine::Color sky{5 / 255.0f, 7 / 255.0f, 12 / 255.0f, 1}, milkyWay{24 / 255.0f, 26 / 255.0f, 34 / 255.0f, 1};
    EXPECT_GE(Contrast(name, sky), 4.5);
    EXPECT_GE(Contrast(name, milkyWay), 4.0);
    EXPECT_LT(Contrast(name, sky), 0.5 * Contrast(engine::Color::White(), sky));
}

}  // namespace
