// The coordinate grid: strips and their names, the levels and widths for a field of view, the 0.1°
// update threshold, the three modes and the start-up state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/MeshGrid.h"

namespace {

using engine::Vec3;

// Runs the grid on a headless engine with the real assets. The grid asks for the field of view
// through a callback, so a test steers it by changing `view`.
class MeshGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = std::make_unique<engine::HeadlessPlatform>();
        eng = std::make_unique<engine::Engine>(*platform, engine::EngineOptions{QUORVIA_SOURCE_DIR "/assets"});
        engine::RegisterRenderComponents(eng->GetComponents());
        savedAxis = UtilsAstro::EarthAxis;
        // The lambda reads the member at each call, so assigning `view` alone changes what the
        // grid will see at its next update.
        grid.Start([this] { return view; }, &eng->GetScene(), &eng->GetAssets());
    }
    // The pole is a static shared with other tests. Restoring it here works even when an ASSERT
    // ends a test early.
    void TearDown() override { UtilsAstro::EarthAxis = savedAxis; }
    // Calls UpdateState() directly because Update() does nothing while the grid is hidden, which
    // it is after Start().
    void SetView(float v) {
        view = v;
        grid.UpdateState();
    }

    // The order matters: members are destroyed in reverse, so the grid goes before the engine, and
    // the engine before the platform it was built on.
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> eng;
    MeshGrid grid;
    float view = 60.0f;
    Vec3 savedAxis;
};

TEST(MeshGridLevelTest, LinesAreGroupedByTheirValue) {
    struct Case {
        int value, level;
    };
    const Case cases[] = {{0, 1},  {20, 1}, {360, 1}, {-20, 1}, {-80, 1}, {10, 2}, {-10, 2}, {30, 2},
                          {5, 3},  {-15, 3}, {85, 3}, {1, 4},   {-89, 4}, {359, 4}, {7, 4}};
    // A line belongs to the coarsest step that divides it: 20 gives level 1, 10 level 2, 5 level
    // 3, anything else level 4. The sign plays no part, so -15 is level 3 like 15.
    for (const Case& c : cases) EXPECT_EQ(MeshGrid::LevelOf(c.value), c.level) << c.value;
}

TEST(MeshGridLevelTest, GridPointsFollowTheFormula) {
    const float r = 776;
    // The arguments are the angle around, the angle up and the radius. Around 90 and up 0 lands on
    // +z; around 0 and up 30 gives x = 776 cos 30 = 672.0 and y = 388.
    const Vec3 p = MeshGrid::GetPosition(90, 0, r);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.z, r, 1e-3);
    // At 90 degrees up the angle around no longer matters, so an arbitrary 123 still gives the top
    // point.
    const Vec3 top = MeshGrid::GetPosition(123, 90, r);
    EXPECT_NEAR(top.y, r, 1e-3);
    const Vec3 q = MeshGrid::GetPosition(0, 30, r);
    EXPECT_NEAR(q.x, r * std::cos(30 * engine::kDeg2Rad), 1e-3);
    EXPECT_NEAR(q.y, r * 0.5f, 1e-3);
}

TEST_F(MeshGridTest, BuildsEveryStripUnderItsLevelWithItsName) {
    // 361 "lat" strips for 0 to 360 come first, then 179 "lon" strips for -89 to 89, 540 in all.
    // The "lon" strip of value n is therefore at index 450 + n: -15 is at 435, which is 361 + 74.
    ASSERT_EQ(grid.lineRenderers.size(), 540u);
    ASSERT_NE(grid.root, nullptr);
    EXPECT_EQ(grid.root->Name(), "grid_root");
    EXPECT_EQ(grid.root->Parent(), nullptr);
    struct Case {
        std::size_t index;
        const char* name;
        engine::Node* level;
        std::size_t points;
    };
    const Case cases[] = {
        {0, "lat0", grid.lv1, 179},    {5, "lat5", grid.lv3, 179},    {360, "lat360", grid.lv1, 179},
        {361, "lon-89", grid.lv4, 361}, {361 + 74, "lon-15", grid.lv3, 361}, {361 + 89, "lon0", grid.lv1, 361},
        {539, "lon89", grid.lv4, 361},  {361 + 99, "lon10", grid.lv2, 361},
    };
    for (const Case& c : cases) {
        engine::Node* node = grid.lineRenderers[c.index]->GetNode();
        EXPECT_EQ(node->Name(), c.name);
        EXPECT_EQ(node->Parent(), c.level) << c.name;
        // A "lat" strip runs from bottom to top through 179 points, a "lon" strip goes once around
        // through 361.
        EXPECT_EQ(grid.lineRenderers[c.index]->PointCount(), c.points) << c.name;
    }
    // Radius just inside the stars; the first and last meridian on one circle.
    const auto& first = grid.lineRenderers[0]->Points();
    const auto& last = grid.lineRenderers[360]->Points();
    for (std::size_t i = 0; i < first.size(); i += 30) {
        EXPECT_NEAR((first[i] - last[i]).Length(), 0, 1e-2);
        EXPECT_NEAR(first[i].Length(), Global::SphereRadius - 1, 1e-2);
    }
}

TEST_F(MeshGridTest, IsHiddenAfterStartUp) {
    EXPECT_EQ(grid.Status(), GridStatus::Hide);
    EXPECT_FALSE(grid.root->ActiveSelf());
}

TEST_F(MeshGridTest, LevelsAndWidthFollowTheFieldOfView) {
    struct Case {
        float view;
        bool lv2, lv3, lv4;
    };
    // The limits 25, 12 and 5 are inclusive, and level 1 stays on throughout. Each view differs
    // from the one before by more than 0.1, since a smaller move would be skipped as no change.
    const Case cases[] = {
        {30, false, false, false}, {25.2f, false, false, false}, {25, true, false, false},
        {12.2f, true, false, false}, {12, true, true, false},    {5.2f, true, true, false},
        {5, true, true, true},     {1, true, true, true},          {60, false, false, false},
    };
    for (const Case& c : cases) {
        SetView(c.view);
        EXPECT_TRUE(grid.lv1->ActiveSelf()) << c.view;
        EXPECT_EQ(grid.lv2->ActiveSelf(), c.lv2) << c.view;
        EXPECT_EQ(grid.lv3->ActiveSelf(), c.lv3) << c.view;
        EXPECT_EQ(grid.lv4->ActiveSelf(), c.lv4) << c.view;
        // The width is a tenth of the view. Strip 77 is a "lat" and strip 500 a "lon", so both
        // kinds are covered.
        EXPECT_NEAR(grid.lineRenderers[77]->StartWidth(), c.view * 0.1f, 1e-5) << c.view;
        EXPECT_NEAR(grid.lineRenderers[500]->EndWidth(), c.view * 0.1f, 1e-5) << c.view;
    }
    SetView(30);
    EXPECT_FLOAT_EQ(grid.lineRenderers[0]->StartWidth(), 3);
}

TEST_F(MeshGridTest, WidthsChangeOnlyWhenTheViewMovedMoreThanATenthOfADegree) {
    SetView(40);
    SetView(40.05f);
    // curView holds the view last applied, not the last one offered: a move of 0.05 leaves it at
    // 40 and the width at 4.
    EXPECT_FLOAT_EQ(grid.curView, 40);
    EXPECT_FLOAT_EQ(grid.lineRenderers[3]->StartWidth(), 4);
    SetView(40.2f);
    EXPECT_FLOAT_EQ(grid.curView, 40.2f);
    EXPECT_NEAR(grid.lineRenderers[3]->StartWidth(), 4.02f, 1e-5);
}

TEST_F(MeshGridTest, UpdateWaitsWhileHiddenAndCatchesUpWhenShown) {
    SetView(40);
    view = 10;
    grid.Update();
    EXPECT_FLOAT_EQ(grid.curView, 40) << "hidden: nothing done";
    // Showing the grid and then updating must pick up the view that changed while it was hidden;
    // at 10 degrees that includes level 3.
    grid.SetStatus(GridStatus::HorizonCoordinate);
    grid.Update();
    EXPECT_FLOAT_EQ(grid.curView, 10);
    EXPECT_TRUE(grid.lv3->ActiveSelf());
    // A second switch besides the status: the grid is still in a shown mode, yet Update() must
    // leave the view at 10.
    grid.GridActive = false;
    view = 30;
    grid.Update();
    EXPECT_FLOAT_EQ(grid.curView, 10);
}

TEST_F(MeshGridTest, ModesTurnTheRootAndTakeThePoleWhenChosen) {
    UtilsAstro::EarthAxis = engine::Quat::Euler(-39.9f, 0, 0) * Vec3{0, 0, 1};  // pole 39.9° above north
    grid.SetStatus(GridStatus::EquatorialCoordinate);
    EXPECT_TRUE(grid.root->ActiveSelf());
    EXPECT_NEAR((grid.root->Up() - UtilsAstro::EarthAxis).Length(), 0, 1e-4);
    const engine::Color equatorial = grid.lineRenderers[1]->StartColor();
    // A later change of the pole is not followed until the mode is chosen again.
    const Vec3 before = grid.root->Up();
    UtilsAstro::EarthAxis = engine::Quat::Euler(-60, 0, 0) * Vec3{0, 0, 1};
    grid.Update();
    EXPECT_NEAR((grid.root->Up() - before).Length(), 0, 1e-5);
    // Choosing the mode already in force must not be skipped as no change, because this is how a
    // new pole is taken over.
    grid.SetStatus(GridStatus::EquatorialCoordinate);
    EXPECT_NEAR((grid.root->Up() - UtilsAstro::EarthAxis).Length(), 0, 1e-4);

    grid.SetStatus(GridStatus::HorizonCoordinate);
    EXPECT_TRUE(grid.root->ActiveSelf());
    // The horizontal grid is fixed to the ground, so the tilt left by the equatorial mode has to
    // be undone completely.
    EXPECT_LT(engine::Angle(grid.root->Rotation(), engine::Quat::Identity()), 1e-3f);
    EXPECT_FALSE(grid.lineRenderers[1]->StartColor() == equatorial) << "the two grids look different";
    grid.SetStatus(GridStatus::Hide);
    EXPECT_FALSE(grid.root->ActiveSelf());
}

TEST(MeshGridStartTest, AMissingTemplateIsLoggedAndPlainStripsAreUsed) {
    engine::HeadlessPlatform platform;
    // A folder that exists but holds no grid template, so the asset lookup fails while the engine
    // still starts.
    const std::string emptyRoot = std::string(QUORVIA_SOURCE_DIR) + "/tests/unit/scene";
    engine::Engine eng(platform, engine::EngineOptions{emptyRoot});
    MeshGrid grid;
    grid.Start([] { return 30.0f; }, &eng.GetScene(), &eng.GetAssets());
    EXPECT_TRUE(engine::Log::Contains("Models/GridLine is missing"));
    ASSERT_EQ(grid.lineRenderers.size(), 540u);
    // Start() already applies the view it is given: 30 degrees makes a width of 3, for the plain
    // strips as well.
    EXPECT_FLOAT_EQ(grid.lineRenderers[0]->StartWidth(), 3);
}

}  // namespace
