// The view-change pass's choice of named objects: the nearest three of the first four (brightest)
// stars inside the cone, every constellation inside its cone, and the Entry / Exit calls on changes.
#include "view/LookAtManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A direction `deg` degrees from +z towards +x, on the sphere.
engine::Vec3 At(float deg) {
    const float r = deg * 3.14159265f / 180.0f;
    return {777.0f * std::sin(r), 0.0f, 777.0f * std::cos(r)};
}

struct FakeStar {
    engine::Vec3 pos;
    float tempAngle = 0;
};

TEST(LookAtManagerTest, NearestThreeOfTheFourBrightestInsideTheCone) {
    // Brightest first; the fifth star is nearest the centre but the walk stops after four matches.
    FakeStar s[6] = {{At(8)}, {At(-20)}, {At(3)}, {At(6)}, {At(-5)}, {At(1)}};
    std::vector<FakeStar*> list = {&s[0], &s[1], &s[2], &s[3], &s[4], &s[5]};
    const float cone = std::cos(10.0f * 3.14159265f / 180.0f);
    const auto kept = LookAtManager::Front(list, engine::Quat::Identity(), {0, 0, 1}, cone, 4, 3);
    // Inside the cone, in list order: s0 (8), s2 (3), s3 (6), s4 (5) -> the walk stops; s5 is not seen.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], &s[2]);
    EXPECT_EQ(kept[1], &s[4]);
    EXPECT_EQ(kept[2], &s[3]);
    EXPECT_NEAR(s[2].tempAngle, 3.0f, 1e-3f);
    EXPECT_NEAR(s[4].tempAngle, 5.0f, 1e-3f);

    // Without the early stop (constellations), every object in the cone competes.
    const auto all = LookAtManager::Front(list, engine::Quat::Identity(), {0, 0, 1}, cone, 0, 3);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &s[5]);
}

TEST(LookAtManagerTest, TheSkyRotationCarriesStoredPositions) {
    FakeStar s = {At(90)};  // east at start-up
    std::vector<FakeStar*> list = {&s};
    const engine::Quat turn = engine::Quat::AngleAxis(-90.0f, {0, 1, 0});  // east turned to the front
    const float cone = std::cos(5.0f * 3.14159265f / 180.0f);
    EXPECT_TRUE(LookAtManager::Front(list, engine::Quat::Identity(), {0, 0, 1}, cone, 4, 3).empty());
    const auto kept = LookAtManager::Front(list, turn, {0, 0, 1}, cone, 4, 3);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_LT(s.tempAngle, 0.01f);
}

TEST(LookAtManagerTest, AnEmptyConeKeepsNothing) {
    FakeStar s = {At(180)};
    std::vector<FakeStar*> list = {&s};
    EXPECT_TRUE(LookAtManager::Front(list, engine::Quat::Identity(), {0, 0, 1}, 0.9f, 4, 3).empty());
}

}  // namespace
