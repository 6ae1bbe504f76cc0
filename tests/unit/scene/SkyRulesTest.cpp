// The numeric rules of the star field, the nebulae and the view-change pass's set comparison.
#include "scene/SkyRules.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

// Calls the SkyRules functions directly with fixed inputs and compares the results with literal
// expectations, so no scene or engine is built. The larger cases are tables walked by a loop that
// streams the input into the failure message, which tells a maintainer which row broke. Star text
// takes two steps: ParseMagnitude yields a number, and LevelIndexForMagnitude turns that number
// into a level. Each test keeps its data in locals, so the tests can run in any order.
struct LevelCase {
    const char* text;
    bool parses;
    float magnitude;
    int level;  // among 8 levels
};

TEST(SkyRulesTest, LevelByMagnitudeRoundsHalfToEvenAndClamps) {
    const LevelCase cases[] = {
        {"2.3?", true, 2.3f, 2},         // the "?" is dropped before parsing
        {"2.0", true, 2.0f, 1},          // 2.5 rounds to the even 2, minus 1
        {"2.5", true, 2.5f, 2},          // 3.0 is exact, minus 1
        {"3.0", true, 3.0f, 3},          // 3.5 rounds to the even 4, minus 1
        {"3.5", true, 3.5f, 3},          // 4.0 is exact, minus 1: the largest integer below 3.5
        {"-1.46", true, -1.46f, 0},      // clamped to the first level
        {"\xE2\x88\x92" "1.46", true, -1.46f, 0},  // the typographic minus reads as a minus
        {" 0.03 ", true, 0.03f, 0},
        {"12.7", true, 12.7f, 7},        // beyond the last level: the last level
        {"?", false, 21.0f, 7},          // nothing left to parse: magnitude 21, the last level
        {"", false, 21.0f, 7},
        {"abc", false, 21.0f, 7},
        {"1.2.3", false, 21.0f, 7},
    };
    for (const LevelCase& c : cases) {
        // The start value matches no row, so the magnitude check also proves that a failed parse
        // writes 21 instead of leaving the output untouched.
        float m = -99;
        EXPECT_EQ(SkyRules::ParseMagnitude(c.text, m), c.parses) << c.text;
        EXPECT_FLOAT_EQ(m, c.magnitude) << c.text;
        if (c.parses) {
            EXPECT_EQ(SkyRules::LevelIndexForMagnitude(m, 8), c.level) << c.text;
        }
    }
}

TEST(SkyRulesTest, LevelIndexOfIntegersFollowsParity) {
    // An odd integer m lands in level m, an even one in m - 1; a fraction in the level below it.
    EXPECT_EQ(SkyRules::LevelIndexForMagnitude(1.0f, 8), 1);
    // 4.0 + 0.5 = 4.5 rounds to the even 4, minus 1 gives 3; rounding halves upward would give 4.
    EXPECT_EQ(SkyRules::LevelIndexForMagnitude(4.0f, 8), 3);
    EXPECT_EQ(SkyRules::LevelIndexForMagnitude(5.0f, 8), 5);
    EXPECT_EQ(SkyRules::LevelIndexForMagnitude(5.99f, 8), 5);
    EXPECT_EQ(SkyRules::LevelIndexForMagnitude(0.0f, 8), 0);
    EXPECT_EQ(SkyRules::LevelIndexForMagnitude(3.0f, 2), 1);  // fewer levels: clamped
    // With no levels the upper clamp would be -1, so the expected result is pinned at 0.
    EXPECT_EQ(SkyRules::LevelIndexForMagnitude(3.0f, 0), 0);
}

TEST(SkyRulesTest, ScaleAndFontSizeRemaps) {
    struct Case {
        float m, scale, font;
    };
    // Both remaps are linear and clamped at their ends. Scale falls from 2 at magnitude 0.5 to 0.5
    // at 6.5, a quarter per magnitude: 3.5 gives 2 - 3 * 0.25 = 1.25. Font size falls from 60 at 0
    // to 35 at 20, so 3.5 gives 60 - 3.5 * 1.25 = 55.625.
    const Case cases[] = {
        {-1.46f, 2.0f, 60.0f}, {0.0f, 2.0f, 60.0f},   {0.5f, 2.0f, 59.375f}, {1.0f, 1.875f, 58.75f},
        {3.5f, 1.25f, 55.625f}, {6.5f, 0.5f, 51.875f}, {8.0f, 0.5f, 50.0f},  {20.0f, 0.5f, 35.0f},
        {21.0f, 0.5f, 35.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SkyRules::StarScale(c.m), c.scale, 1e-5f) << c.m;
        EXPECT_NEAR(SkyRules::StarFontSize(c.m), c.font, 1e-4f) << c.m;
    }
}

TEST(SkyRulesTest, LevelAlphaAtItsBounds) {
    EXPECT_FLOAT_EQ(SkyRules::LevelAlpha(40.0f, 40.0f, 75.0f), 1.0f);  // exactly ViewMin
    EXPECT_FLOAT_EQ(SkyRules::LevelAlpha(75.0f, 40.0f, 75.0f), 0.0f);  // exactly ViewMax
    EXPECT_NEAR(SkyRules::LevelAlpha(50.0f, 40.0f, 75.0f), 1.0f - 10.0f / 35.0f, 1e-6f);
    EXPECT_FLOAT_EQ(SkyRules::LevelAlpha(5.0f, 10.0f, 25.0f), 1.0f);
    EXPECT_FLOAT_EQ(SkyRules::LevelAlpha(120.0f, 10.0f, 25.0f), 0.0f);
    EXPECT_FALSE(SkyRules::LevelVisible(0.0f));
    // Visibility has a tolerance above zero, so a tiny positive alpha counts as hidden.
    EXPECT_FALSE(SkyRules::LevelVisible(2.4e-7f));  // effectively zero: not drawn at all
    EXPECT_TRUE(SkyRules::LevelVisible(0.01f));
    // Both bounds must be nonzero for a level to fade; a zero on either side switches fading off.
    EXPECT_FALSE(SkyRules::LevelFades(0.0f, 25.0f));
    EXPECT_FALSE(SkyRules::LevelFades(10.0f, 0.0f));
    EXPECT_TRUE(SkyRules::LevelFades(10.0f, 25.0f));
}

TEST(SkyRulesTest, NebulaAlphaFadesBetween30And25Degrees) {
    // Halfway through the range: (30 - 27.5) / 5 = 0.5.
    EXPECT_FLOAT_EQ(SkyRules::NebulaAlpha(27.5f), 0.5f);
    EXPECT_FLOAT_EQ(SkyRules::NebulaAlpha(30.0f), 0.0f);
    EXPECT_FLOAT_EQ(SkyRules::NebulaAlpha(60.0f), 0.0f);
    EXPECT_FLOAT_EQ(SkyRules::NebulaAlpha(25.0f), 1.0f);
    EXPECT_FLOAT_EQ(SkyRules::NebulaAlpha(1.0f), 1.0f);
}

TEST(SkyRulesTest, ExtraPictureNeedsTwoPartsWithADigitInTheSecond) {
    struct Case {
        const char* name;
        bool extra;
    };
    // Both "_" and "-" split the name, and exactly two parts are required, so "M31_2_3" fails. An
    // empty first part still counts, which is why "_7" passes, while "M-" fails for want of a
    // digit.
    const Case cases[] = {
        {"M31_2", true},  {"M31-2", true},     {"NGC2070", false}, {"M31_2_3", false},
        {"M31_b", false}, {"Pleiades", false}, {"M-", false},      {"_7", true},
    };
    for (const Case& c : cases) EXPECT_EQ(SkyRules::IsExtraNebulaPicture(c.name), c.extra) << c.name;
}

TEST(SkyRulesTest, MeanRaWrapsNegativeMeans) {
    // The four angles are in degrees: their mean -7.5 divided by 15 is -0.5 h, and adding 24 gives
    // 23.5.
    EXPECT_FLOAT_EQ(SkyRules::MeanRaHours({-10, -10, -5, -5}), 23.5f);
    EXPECT_FLOAT_EQ(SkyRules::MeanRaHours({10, 20, 20, 10}), 1.0f);
    // A mean of exactly zero stays 0 and does not wrap to 24.
    EXPECT_FLOAT_EQ(SkyRules::MeanRaHours({-1, 1, 1, -1}), 0.0f);
}

TEST(SkyRulesTest, SpectralTints) {
    const engine::Color b = SkyRules::TintForSpectrum("B8Ia");
    const engine::Color m = SkyRules::TintForSpectrum("M1-M2Ia-Iab");
    EXPECT_GT(b.b, b.r);  // blue-white
    EXPECT_GT(m.r, m.b);  // red
    // A spectrum with no recognised class leaves red and blue at full strength.
    const engine::Color none = SkyRules::TintForSpectrum("?");
    EXPECT_FLOAT_EQ(none.r, 1.0f);
    EXPECT_FLOAT_EQ(none.b, 1.0f);
}

TEST(SkyRulesTest, LevelScalesFollowTheStarScale) {
    EXPECT_FLOAT_EQ(SkyRules::StarLevelScale(0), 2.0f);
    // Level 1 gives 1.75, not the 1.875 of magnitude 1.0: the value matches the star scale half a
    // magnitude further on, at 1.5.
    EXPECT_FLOAT_EQ(SkyRules::StarLevelScale(1), 1.75f);
    EXPECT_FLOAT_EQ(SkyRules::StarLevelScale(7), 0.5f);
    EXPECT_FLOAT_EQ(SkyRules::StarLevelScale(12), 0.5f);
}

TEST(SkyRulesTest, ListCompareCallsExitThenEntryForTheDifferences) {
    // All four hold 0, so only their addresses tell them apart.
    int a = 0, b = 0, c = 0, d = 0;
    std::vector<int*> previous = {&a, &b, &c};
    std::vector<int*> current = {&d, &b, &a};
    std::vector<std::string> calls;
    auto nameOf = [&](int* p) { return p == &a ? "a" : p == &b ? "b" : p == &c ? "c" : "d"; };
    SkyRules::ListCompare(
        previous, current, [&](int* p) { calls.push_back(std::string("exit ") + nameOf(p)); },
        [&](int* p) { calls.push_back(std::string("entry ") + nameOf(p)); });
    // The lists are compared by membership, not position: a and b change places or neighbours
    // without a call. The exit comes before the entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"exit c", "entry d"}));

    // Both callbacks append to the same vector, so it must be emptied before the next comparison.
    calls.clear();
    SkyRules::ListCompare(
        std::vector<int*>{}, previous, [&](int* p) { calls.push_back(std::string("exit ") + nameOf(p)); },
        [&](int* p) { calls.push_back(std::string("entry ") + nameOf(p)); });
    // With nothing before, every item enters, in the order of the current list.
    EXPECT_EQ(calls, (std::vector<std::string>{"entry a", "entry b", "entry c"}));
}

}  // namespace
