// The labels' placement rule: a label whose drawn bounds touch a panel's rectangle is not shown.
#include "core/ScreenPanels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the placement rule in its two steps: LabelBounds turns a label's centre, size and roll
// into an upright rectangle, and Covers tells whether that rectangle meets one of the panels. The
// second test checks the bounds by themselves.
TEST(ScreenPanelsTest, ALabelTouchingAPanelIsCoveredAndOneBesideItIsNot) {
    // The clock pill and the layer button of a 1080 x 1920 screen (bottom-left origin).
    const std::vector<engine::Rect> panels = {{320, 1720, 440, 120}, {40, 40, 140, 140}};
    struct Case {
        const char* what;
        engine::Vec2 centre, size;
        float roll;
        bool covered;
    } cases[] = {
        {"on the pill", {540, 1780}, {80, 30}, 0, true},
        {"its end over the pill's left edge", {290, 1780}, {80, 30}, 0, true},
        {"just left of the pill", {270, 1780}, {80, 30}, 0, false},
        {"just below the pill", {540, 1700}, {80, 30}, 0, false},
        {"turned upright, now reaching down onto the pill", {540, 1680}, {80, 30}, 90, true},
        {"on the layer button", {110, 110}, {60, 30}, 0, true},
        {"in the open sky", {540, 960}, {200, 30}, 0, false},
    };
    for (const Case& c : cases) {
        // The pill spans x 320 to 760 and y 1720 to 1840. A label 80 wide centred at x 290 reaches
        // 330 and is covered; at 270 it ends at 310 and is free. Turned upright at y 1680 it
        // reaches 1720, the pill's very edge, which counts as touching.
        const engine::Rect bounds = ScreenPanels::LabelBounds(c.centre, c.size, c.roll);
        EXPECT_EQ(ScreenPanels::Covers(panels, bounds), c.covered) << c.what;
    }
    EXPECT_FALSE(ScreenPanels::Covers({}, ScreenPanels::LabelBounds({540, 1780}, {80, 30}, 0))) << "no panels";
}

TEST(ScreenPanelsTest, TurnedLabelsAreBoundedByTheirCorners) {
    const engine::Rect upright = ScreenPanels::LabelBounds({100, 100}, {80, 20}, 90);
    EXPECT_NEAR(upright.width, 20, 1e-3);
    EXPECT_NEAR(upright.height, 80, 1e-3);
    const engine::Rect diagonal = ScreenPanels::LabelBounds({100, 100}, {80, 20}, 45);
    // At 45 degrees both sides add to the width: (80 + 20) * 0.7071 = 70.71.
    EXPECT_NEAR(diagonal.width, 100 * 0.70710678f, 1e-3);
    EXPECT_NEAR(diagonal.Center().x, 100, 1e-3);
}

}  // namespace
