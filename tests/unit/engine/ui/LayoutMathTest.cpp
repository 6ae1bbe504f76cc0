#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/LayoutMath.h"

using namespace engine;

namespace {

LayoutItem Item(float prefW, float prefH, float flexW = 0, float flexH = 0, Vec2 current = {0, 0}) {
    LayoutItem it;
    it.width = {0, prefW, flexW};
    it.height = {0, prefH, flexH};
    it.currentSize = current;
    return it;
}

// The group's rectangle as a node with its pivot at the top-left corner would have it.
const Rect kGroup{0, -300, 200, 300};

}  // namespace

TEST(VerticalLayout, StacksChildrenFromTheTopWithPaddingAndSpacing) {
    LinearLayoutSettings s;
    s.padding = {10, 10, 5, 5};
    s.spacing = 4;
    s.controlWidth = true;
    s.controlHeight = true;
    s.forceExpandWidth = true;
    std::vector<LayoutItem> items = {Item(50, 30), Item(80, 40), Item(20, 10)};
    std::vector<Rect> out;
    ComputeLinearLayout(s, kGroup, items, out);
    ASSERT_EQ(out.size(), 3u);
    // Top edge at y = 0; the first child starts 5 below it, the next 4 below the first.
    EXPECT_FLOAT_EQ(out[0].y + out[0].height, -5);
    EXPECT_FLOAT_EQ(out[0].height, 30);
    EXPECT_FLOAT_EQ(out[1].y + out[1].height, -39);
    EXPECT_FLOAT_EQ(out[2].y + out[2].height, -83);
    for (const Rect& r : out) {
        EXPECT_FLOAT_EQ(r.x, 10);
        EXPECT_FLOAT_EQ(r.width, 180);  // expanded across the padded width
    }

    LayoutSizes w, h;
    LinearLayoutSizes(s, items, w, h);
    EXPECT_FLOAT_EQ(h.preferred, 5 + 30 + 4 + 40 + 4 + 10 + 5);
    EXPECT_FLOAT_EQ(w.preferred, 20 + 80);
}

TEST(VerticalLayout, SpareSpaceGoesToFlexibleChildrenOrToTheAlignment) {
    LinearLayoutSettings s;
    s.controlWidth = false;
    s.controlHeight = true;
    std::vector<Rect> out;

    // One flexible child takes all 300 - 100 spare units.
    std::vector<LayoutItem> items = {Item(0, 50, 0, 0, {40, 0}), Item(0, 50, 0, 1, {60, 0})};
    ComputeLinearLayout(s, kGroup, items, out);
    EXPECT_FLOAT_EQ(out[0].height, 50);
    EXPECT_FLOAT_EQ(out[1].height, 250);
    EXPECT_FLOAT_EQ(out[1].y, -300);
    // Widths are the children's own; the default alignment keeps them at the left.
    EXPECT_FLOAT_EQ(out[0].width, 40);
    EXPECT_FLOAT_EQ(out[0].x, 0);

    // Nothing flexible: the middle-centre alignment centres the block on both axes.
    s.childAlignment = TextAnchor::MiddleCenter;
    items = {Item(0, 50, 0, 0, {40, 0}), Item(0, 50, 0, 0, {60, 0})};
    ComputeLinearLayout(s, kGroup, items, out);
    EXPECT_FLOAT_EQ(out[0].y + out[0].height, -100);
    EXPECT_FLOAT_EQ(out[1].y, -200);
    EXPECT_FLOAT_EQ(out[0].x, 80);
    EXPECT_FLOAT_EQ(out[1].x, 70);
}

TEST(VerticalLayout, TooLittleSpaceShrinksChildrenTowardTheirMinimum) {
    LinearLayoutSettings s;
    std::vector<LayoutItem> items = {Item(10, 200), Item(10, 200)};
    items[0].height.min = 100;
    items[1].height.min = 100;
    std::vector<Rect> out;
    ComputeLinearLayout(s, kGroup, items, out);  // 300 available: halfway between 200 and 400
    EXPECT_FLOAT_EQ(out[0].height, 150);
    EXPECT_FLOAT_EQ(out[1].height, 150);
}

TEST(HorizontalLayout, RunsLeftToRightAndReversed) {
    LinearLayoutSettings s;
    s.vertical = false;
    s.spacing = 10;
    s.controlHeight = false;
    std::vector<LayoutItem> items = {Item(30, 0, 0, 0, {0, 20}), Item(50, 0, 0, 0, {0, 40})};
    std::vector<Rect> out;
    ComputeLinearLayout(s, kGroup, items, out);
    EXPECT_FLOAT_EQ(out[0].x, 0);
    EXPECT_FLOAT_EQ(out[1].x, 40);
    EXPECT_FLOAT_EQ(out[0].y + out[0].height, 0);  // upper-left: children hang from the top
    EXPECT_FLOAT_EQ(out[1].height, 40);

    s.reverse = true;
    ComputeLinearLayout(s, kGroup, items, out);
    EXPECT_FLOAT_EQ(out[1].x, 0);
    EXPECT_FLOAT_EQ(out[0].x, 60);
}

TEST(ContentSizeFitter, TakesTheLayoutsSizesOnTheFittedAxesOnly) {
    LayoutSizes w{10, 120, 0};
    LayoutSizes h{20, 400, 0};
    Vec2 current{300, 300};
    EXPECT_EQ(FitSize(FitMode::Unconstrained, FitMode::PreferredSize, w, h, current), (Vec2{300, 400}));
    EXPECT_EQ(FitSize(FitMode::MinSize, FitMode::Unconstrained, w, h, current), (Vec2{10, 300}));
    EXPECT_EQ(FitSize(FitMode::PreferredSize, FitMode::MinSize, w, h, current), (Vec2{120, 20}));
}
