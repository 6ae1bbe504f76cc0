// The CPU's mipmap levels: GL's level sizes (a texture with a level too many or too few is
// incomplete and samples black), and each texel the rounded mean of the 2 x 2 texels it covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/MipmapChain.h"

using namespace engine;

namespace {

// A picture whose texel (x, y) has the channels {x, y, x + y, 255 - x}: every texel different.
std::vector<std::uint8_t> Numbered(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                     static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)});
        }
    }
    return rgba;
}

TEST(MipmapChain, LevelsHalveEachSideRoundingDownToOneTexelAsGlDoes) {
    struct Case {
        int width, height, levels;
    };
    const Case cases[] = {{1, 1, 1}, {2, 2, 2},   {2, 1, 2},       {1, 7, 3},
                          {5, 3, 3}, {64, 64, 7}, {1024, 512, 11}, {3072, 1536, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(MipmapLevelCount(c.width, c.height), c.levels) << c.width << " x " << c.height;
    EXPECT_EQ(NextMipmapSide(7), 3);
    EXPECT_EQ(NextMipmapSide(1), 1);
}

TEST(MipmapChain, EachTexelIsTheRoundedMeanOfTheFourItCoversChannelByChannel) {
    // 2 x 2 texels: red 0,1,1,1 (mean 0.75 -> 1), green 0,0,0,1 (0.25 -> 0), blue 0,0,1,1 (0.5 -> 1),
    // alpha 255 everywhere.
    const std::vector<std::uint8_t> rgba = {0, 0, 0, 255, 1, 0, 0, 255, 1, 0, 1, 255, 1, 1, 1, 255};
    std::vector<std::uint8_t> out;
    HalvePicture(2, 2, rgba, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 0, 1, 255}));

    // A 4 x 2 picture of two halves, 10 and 200: the level is 2 x 1, one texel of each.
    std::vector<std::uint8_t> halves;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) halves.insert(halves.end(), 4, x < 2 ? 10 : 200);
    }
    HalvePicture(4, 2, halves, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{10, 10, 10, 10, 200, 200, 200, 200}));
}

TEST(MipmapChain, OddSidesLeaveTheirLastRowAndColumnOut) {
    // 5 x 3 -> 2 x 1: texel (i, 0) is the mean of x = 2i, 2i+1 and y = 0, 1; x = 4 and y = 2 go.
    std::vector<std::uint8_t> out;
    HalvePicture(5, 3, Numbered(5, 3), out);
    ASSERT_EQ(out.size(), 2u * 1 * 4);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 1, 1, 255, 3, 1, 3, 253}));
}

TEST(MipmapChain, AOneTexelSideKeepsItsTexelsAndPairsTheOtherSide) {
    std::vector<std::uint8_t> out;
    // 1 x 4 -> 1 x 2: rows 0+1 (y mean 0.5 -> 1) and 2+3 (2.5 -> 3).
    HalvePicture(1, 4, Numbered(1, 4), out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 1, 1, 255, 0, 3, 3, 255}));
    // 3 x 1 -> 1 x 1: columns 0 and 1, the third left out.
    HalvePicture(3, 1, Numbered(3, 1), out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 0, 1, 255}));
    // 1 x 1 stays itself.
    HalvePicture(1, 1, std::vector<std::uint8_t>{9, 8, 7, 6}, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{9, 8, 7, 6}));
}

}  // namespace
