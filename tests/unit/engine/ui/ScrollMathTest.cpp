/*
 * Checks the scrolling arithmetic as plain function calls on numbers, with no scene or frame loop.
 * The cases run from the offset that returns content to its view, through elastic pull, spring and
 * velocity decay, to normalized positions and the scrollbar handle. Rectangles are {x, y, width,
 * height} with y pointing up, so a top edge is y + height. The spring and the decay are stepped
 * frame by frame, each result feeding the next call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ScrollMath.h"

using namespace engine;

// The offset is what must be added to the content: a bottom at 50 over a view bottom at 0 gives
// -50. Content shorter than the view is placed by the pivot instead: with y = 1 its top goes from
// 170 to 200, hence +30.
TEST(ScrollBounds, OffsetBringsTheContentBackToTheViewportEdges) {
    const Rect view{0, 0, 100, 200};
    struct Case {
        const char* name;
        Rect content;
        Vec2 expected;
    } cases[] = {
        {"covering the view", {0, -300, 100, 500}, {0, 0}},
        {"pulled down from its top", {0, -350, 100, 500}, {0, 50}},  // content top at 150, view top at 200
        {"scrolled beyond its end", {0, 50, 100, 500}, {0, -50}},
        {"smaller than the view, top pivot", {0, 120, 100, 50}, {0, 30}},  // rests at the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 off = ScrollOffsetToBounds(view, c.content, {0.5f, 1.0f}, false, true);
        EXPECT_FLOAT_EQ(off.x, c.expected.x);
        EXPECT_FLOAT_EQ(off.y, c.expected.y);
    }
    // An axis that does not scroll is left alone.
    EXPECT_FLOAT_EQ(ScrollOffsetToBounds(view, {30, 0, 100, 200}, {0, 0}, false, true).x, 0);
    EXPECT_FLOAT_EQ(ScrollOffsetToBounds(view, {30, 0, 100, 200}, {0, 0}, true, true).x, -30);
}

// The result must keep rising with the pull yet stay below both the pull and the view length, and
// mirror its sign. A view of length 0 gives 0.
TEST(ScrollElastic, RubberBandFollowsLessTheFurtherItIsPulled) {
    float view = 200;
    float prev = 0;
    for (float pull : {10.0f, 50.0f, 200.0f, 1000.0f, 100000.0f}) {
        float d = RubberDelta(pull, view);
        EXPECT_GT(d, prev);
        EXPECT_LT(d, pull);
        EXPECT_LT(d, view);
        EXPECT_FLOAT_EQ(RubberDelta(-pull, view), -d);
        prev = d;
    }
    EXPECT_FLOAT_EQ(RubberDelta(10, 0), 0);
}

TEST(ScrollElastic, SpringSettlesOnTheTargetWithoutOvershoot) {
    float pos = -80;
    float vel = 0;
    // 120 steps of 1/60 s make two seconds, twenty times the smoothing time of 0.1.
    for (int i = 0; i < 120; ++i) {
        float next = SmoothDamp(pos, 0, vel, 0.1f, 1.0f / 60);
        EXPECT_LE(next, 0.0f);
        EXPECT_GE(next, pos);
        pos = next;
    }
    EXPECT_NEAR(pos, 0, 0.01f);
}

TEST(ScrollInertia, VelocityDecaysByTheRatePerSecondAndStops) {
    float v = 1000;
    // 0.135 of the speed is left after one second, whatever the frame rate.
    float v60 = v;
    for (int i = 0; i < 60; ++i) v60 = DecayVelocity(v60, 0.135f, 1.0f / 60);
    EXPECT_NEAR(v60, 135, 0.5f);
    float v30 = v;
    for (int i = 0; i < 30; ++i) v30 = DecayVelocity(v30, 0.135f, 1.0f / 30);
    EXPECT_NEAR(v30, v60, 0.5f);
    // A rate of 1 keeps the whole speed, so this zero comes from the cut-off for small speeds.
    EXPECT_EQ(DecayVelocity(0.9f, 1.0f, 0.016f), 0.0f);
    EXPECT_EQ(DecayVelocity(500, 0, 0.016f), 0.0f);
}

TEST(ScrollNormalized, RoundTripsAndIsZeroWithoutRoom) {
    // Horizontal content 1000 wide in a 200-wide view: 0 at the left edge, 1 at the right end.
    EXPECT_FLOAT_EQ(NormalizedPosition(0, 200, 0, 1000), 0);
    EXPECT_FLOAT_EQ(NormalizedPosition(0, 200, -800, 1000), 1);
    EXPECT_FLOAT_EQ(NormalizedPosition(0, 200, -400, 1000), 0.5f);
    for (float v : {0.0f, 0.25f, 1.0f}) {
        // With the view starting at 10, 0.25 puts the content at 10 - 0.25 * 800 = -190, and (10 +
        // 190) / 800 gives 0.25 back.
        EXPECT_FLOAT_EQ(NormalizedPosition(10, 200, ContentMinForNormalized(v, 10, 200, 1000), 1000), v);
    }
    EXPECT_FLOAT_EQ(NormalizedPosition(0, 200, 0, 150), 0);
}

TEST(Scrollbar, HandleAnchorsFollowValueSizeAndDirection) {
    float mn = 0, mx = 0;
    // The handle starts at value * (1 - size) = 0.5 * 0.8 = 0.4 and ends one size later.
    ScrollbarHandleAnchors(ScrollbarDirection::LeftToRight, 0.5f, 0.2f, mn, mx);
    EXPECT_FLOAT_EQ(mn, 0.4f);
    EXPECT_FLOAT_EQ(mx, 0.6f);
    ScrollbarHandleAnchors(ScrollbarDirection::BottomToTop, 1.0f, 0.25f, mn, mx);
    EXPECT_FLOAT_EQ(mn, 0.75f);
    EXPECT_FLOAT_EQ(mx, 1.0f);
    // Value 0 lies at the upper end in this direction, so the anchors equal those of value 1 from
    // bottom to top.
    ScrollbarHandleAnchors(ScrollbarDirection::TopToBottom, 0.0f, 0.25f, mn, mx);
    EXPECT_FLOAT_EQ(mn, 0.75f);
    EXPECT_FLOAT_EQ(mx, 1.0f);
    // A loading bar: value 0, the size is the progress.
    ScrollbarHandleAnchors(ScrollbarDirection::LeftToRight, 0.0f, 0.3f, mn, mx);
    EXPECT_FLOAT_EQ(mn, 0.0f);
    EXPECT_FLOAT_EQ(mx, 0.3f);
}

TEST(Scrollbar, DraggingTheHandleGivesTheValueUnderIt) {
    const Rect area{-200, -20, 400, 40};  // 400 long, handle 0.2 = 80 long, 320 of travel
    struct Case {
        ScrollbarDirection dir;
        Vec2 pointer;
        Vec2 grab;
        float expected;
    } cases[] = {
        {ScrollbarDirection::LeftToRight, {-160, 0}, {0, 0}, 0.0f},  // handle centre at the left end
        {ScrollbarDirection::LeftToRight, {0, 0}, {0, 0}, 0.5f},
        {ScrollbarDirection::LeftToRight, {160, 0}, {0, 0}, 1.0f},
        {ScrollbarDirection::LeftToRight, {500, 0}, {0, 0}, 1.0f},   // clamped
        {ScrollbarDirection::LeftToRight, {20, 0}, {20, 0}, 0.5f},   // grabbed off-centre
        {ScrollbarDirection::RightToLeft, {160, 0}, {0, 0}, 0.0f},
    };
    // The handle's centre runs from -160 to 160, so left to right the value is (pointer - grab +
    // 160) / 320, clamped to 0..1.
    for (const Case& c : cases) {
        EXPECT_NEAR(ScrollbarValueFromPointer(c.dir, area, 0.2f, c.pointer, c.grab, 0.3f), c.expected, 1e-6f)
            << c.pointer.x;
    }
    const Rect vertical{-10, -100, 20, 200};
    EXPECT_NEAR(ScrollbarValueFromPointer(ScrollbarDirection::BottomToTop, vertical, 0.5f, {0, 50}, {0, 0}, 0), 1,
                1e-6f);
    // A handle that fills the area cannot move: the value stays.
    EXPECT_FLOAT_EQ(ScrollbarValueFromPointer(ScrollbarDirection::LeftToRight, area, 1.0f, {100, 0}, {0, 0}, 0.3f),
                    0.3f);
}

// Five steps allow 0, 0.25, 0.5, 0.75 and 1: 0.37 * 4 = 1.48 rounds to 1, giving 0.25. Zero steps
// turn snapping off, but the clamp to 1 remains.
TEST(Scrollbar, StepsSnapTheValue) {
    EXPECT_FLOAT_EQ(SnapScrollbarValue(0.37f, 0), 0.37f);
    EXPECT_FLOAT_EQ(SnapScrollbarValue(0.37f, 5), 0.25f);
    EXPECT_FLOAT_EQ(SnapScrollbarValue(0.4f, 5), 0.5f);
    EXPECT_FLOAT_EQ(SnapScrollbarValue(0.1f, 5), 0.0f);
    EXPECT_FLOAT_EQ(SnapScrollbarValue(1.7f, 0), 1.0f);
}
