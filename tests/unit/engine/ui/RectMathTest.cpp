/*
 * Checks the pure arithmetic behind interface rectangles using numbers worked out by hand, with no
 * scene or canvas set up. Anchoring values are resolved against a parent rectangle, giving a pivot
 * position in the parent and a rectangle relative to that pivot; the helpers that compute
 * anchoring values are checked by resolving their output again. The remaining tests cover the
 * canvas scale factor, the mapping of screen points into a node's plane, and rectangle overlap.
 * The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.h"
#include "engine/ui/RectMath.h"

using namespace engine;

namespace {

// The tables fill this by position, so the field order must match their rows. `pivotInParent` is
// in the parent's coordinates, while `rect` is measured from the pivot: a centred 200 by 100 box
// has its corner at (-100, -50).
struct AnchorCase {
    const char* name;
    RectAnchoring anchoring;
    Rect parent;
    Vec2 pivotInParent;
    Rect rect;
};

RectAnchoring Make(Vec2 mn, Vec2 mx, Vec2 pivot, Vec2 pos, Vec2 delta) { return {mn, mx, pivot, pos, delta}; }

}  // namespace

TEST(RectAnchoring, PlacesRectanglesLikeTheCommonEngines) {
    const Rect parent{-540, -960, 1080, 1920};  // a canvas with its pivot at the centre
    // In the corner-origin row, the anchors span x 100 to 300 and y 0 to 100 of the 400 by 200
    // parent. The pivot (0, 0) picks the corner (100, 0), the position moves it to (105, 5), and a
    // zero delta leaves the size at 200 by 100.
    const AnchorCase cases[] = {
        {"stretched over the parent", Make({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), parent, {0, 0},
         {-540, -960, 1080, 1920}},
        {"stretched with a 20-unit inset", Make({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}), parent, {0, 0},
         {-520, -940, 1040, 1880}},
        {"stretched and moved 92 units down", Make({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -92}, {0, 0}), parent,
         {0, -92}, {-540, -960, 1080, 1920}},
        {"point at the centre", Make({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}), parent, {0, 0},
         {-100, -50, 200, 100}},
        {"bottom-right corner, offset inwards", Make({1, 0}, {1, 0}, {0.5f, 0.5f}, {-540, 960}, {0, 0}), parent,
         {0, 0}, {0, 0, 0, 0}},
        {"top-left corner with a top-left pivot", Make({0, 1}, {0, 1}, {0, 1}, {10, -20}, {300, 50}), parent,
         {-530, 940}, {0, -50, 300, 50}},
        {"top edge stretched horizontally", Make({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}), parent, {0, 960},
         {-540, -80, 1080, 80}},
        {"parent with a corner origin", Make({0.25f, 0}, {0.75f, 0.5f}, {0, 0}, {5, 5}, {0, 0}), Rect{0, 0, 400, 200},
         {105, 5}, {0, 0, 200, 100}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResolvedRect r = ResolveAnchoring(c.anchoring, c.parent);
        EXPECT_FLOAT_EQ(r.pivotInParent.x, c.pivotInParent.x);
        EXPECT_FLOAT_EQ(r.pivotInParent.y, c.pivotInParent.y);
        EXPECT_FLOAT_EQ(r.rect.x, c.rect.x);
        EXPECT_FLOAT_EQ(r.rect.y, c.rect.y);
        EXPECT_FLOAT_EQ(r.rect.width, c.rect.width);
        EXPECT_FLOAT_EQ(r.rect.height, c.rect.height);
    }
}

TEST(RectAnchoring, StretchedRectFollowsAResizedParentWhileACornerRectKeepsItsSize) {
    RectAnchoring stretched = Make({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    // With the pivot at (1, 1), `pivotInParent` is the rectangle's own top-right corner, so the
    // inset can be read from it directly.
    RectAnchoring corner = Make({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40});
    for (Rect parent : {Rect{-540, -960, 1080, 1920}, Rect{-960, -540, 1920, 1080}}) {
        ResolvedRect s = ResolveAnchoring(stretched, parent);
        EXPECT_FLOAT_EQ(s.rect.width, parent.width - 20);
        EXPECT_FLOAT_EQ(s.rect.height, parent.height - 20);
        ResolvedRect c = ResolveAnchoring(corner, parent);
        EXPECT_FLOAT_EQ(c.rect.width, 100);
        EXPECT_FLOAT_EQ(c.rect.height, 40);
        // The corner rectangle's top-right corner stays 10 units inside the parent's.
        EXPECT_FLOAT_EQ(c.pivotInParent.x, parent.Max().x - 10);
        EXPECT_FLOAT_EQ(c.pivotInParent.y, parent.Max().y - 10);
    }
}

TEST(RectAnchoring, SizeDeltaAndTopLeftPlacementRoundTrip) {
    Rect parent{-100, -50, 200, 100};
    RectAnchoring a = Make({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The anchors span 200 by 50 units here, so the delta has to be (-50, 30): negative on one
    // axis and positive on the other.
    a.sizeDelta = SizeDeltaForSize(a, {150, 80}, parent.Size());
    ResolvedRect r = ResolveAnchoring(a, parent);
    EXPECT_FLOAT_EQ(r.rect.width, 150);
    EXPECT_FLOAT_EQ(r.rect.height, 80);

    RectAnchoring cell;
    cell.pivot = {0.25f, 0.75f};
    Rect want{-90, 10, 60, 30};
    PlaceAtTopLeft(cell, want, parent);
    ResolvedRect placed = ResolveAnchoring(cell, parent);
    // Adding the pivot position to the pivot-relative corner gives the corner in parent
    // coordinates, comparable with `want` whatever the pivot is.
    EXPECT_FLOAT_EQ(placed.pivotInParent.x + placed.rect.x, want.x);
    EXPECT_FLOAT_EQ(placed.pivotInParent.y + placed.rect.y, want.y);
    EXPECT_FLOAT_EQ(placed.rect.width, want.width);
    EXPECT_FLOAT_EQ(placed.rect.height, want.height);
}

TEST(CanvasScaler, FitsThePhoneReferenceOnPortraitAndLandscapeScreens) {
    // For a 1920 by 1080 screen the axis ratios are 1.7778 and 0.5625; Expand takes the smaller,
    // Shrink the larger.
    const Vec2 ref{1080, 1920};
    struct Case {
        Vec2 screen;
        ScreenMatchMode mode;
        float match;
        float expected;
    } cases[] = {
        {{1080, 1920}, ScreenMatchMode::Expand, 0, 1},
        {{540, 960}, ScreenMatchMode::Expand, 0, 0.5f},
        {{1920, 1080}, ScreenMatchMode::Expand, 0, 0.5625f},  // landscape: the height limits
        {{1920, 1080}, ScreenMatchMode::Shrink, 0, 1.7777778f},
        {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0, 1.7777778f},
        {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 1, 0.5625f},
        {{2160, 960}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},  // log-average of 2 and 0.5
        {{0, 960}, ScreenMatchMode::Expand, 0, 1},                      // degenerate window
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CanvasScaleFactor(c.screen, ref, c.mode, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y;
    }
    // With Expand the whole reference area is on screen whatever the window's shape.
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1920, 1080}, Vec2{800, 600}, Vec2{1080, 2400}}) {
        float s = CanvasScaleFactor(screen, ref, ScreenMatchMode::Expand, 0);
        // The limiting axis fits exactly, so the small tolerance only absorbs float rounding.
        EXPECT_LE(ref.x * s, screen.x + 1e-3f);
        EXPECT_LE(ref.y * s, screen.y + 1e-3f);
    }
}

TEST(ScreenPointToLocalPoint, InvertsTheNodeTransform) {
    // A node at (300, 200) scaled by 2 and turned 90 degrees about z.
    Mat4 localToWorld = Mat4::TRS({300, 200, 0}, Quat::Euler(0, 0, 90), {2, 2, 1});
    Vec2 local;
    ASSERT_TRUE(ScreenPointToLocalPoint(localToWorld.Inverse(), {300, 220}, local));
    // 20 pixels up on screen is 10 units along the node's rotated axes.
    Vec3 back = localToWorld.MultiplyPoint3x4({local.x, local.y, 0});
    EXPECT_NEAR(back.x, 300, 1e-3f);
    EXPECT_NEAR(back.y, 220, 1e-3f);
    // Checking the length leaves the sign of the rotated axis out of the test.
    EXPECT_NEAR(local.Length(), 10, 1e-3f);

    // A plane seen edge-on has no local point.
    Mat4 edgeOn = Mat4::TRS({0, 0, 5}, Quat::Euler(0, 90, 0), {1, 1, 1});
    // The turned plane lies at x = 0 and runs along z, so the line through (10, 10) is parallel to
    // it and never meets it.
    EXPECT_FALSE(ScreenPointToLocalPoint(edgeOn.Inverse(), {10, 10}, local));
}

TEST(Rect, IntersectAndContains) {
    Rect a{0, 0, 10, 10};
    EXPECT_EQ(a.Intersect({5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
    // Disjoint rectangles give a width of zero, not the negative 10 - 20.
    EXPECT_EQ(a.Intersect({20, 20, 1, 1}).width, 0);
    // The maximum edges count as inside.
    EXPECT_TRUE(a.Contains({10, 10}));
    EXPECT_FALSE(a.Contains({10.01f, 5}));
}
