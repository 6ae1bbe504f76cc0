// Where the grid's lines cross the screen's edges and how they are labelled.
#include "scene/GridEdgeLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "astro/SkyPlacement.h"

namespace {

// A portrait screen looking at the given altitude and azimuth in degrees. The unturned grid is the
// horizontal one, so line values can be compared directly with alt and az.
GridEdgeView Looking(float alt, float az, float fov) {
    GridEdgeView v;
    v.cameraRotation = engine::Quat::LookRotation(SkyPointFromAltAz(alt, az, 1.0));
    v.fovDeg = fov;
    v.screen = {1080, 1920};
    v.gridRotation = engine::Quat::Identity();
    return v;
}

// Reduces labels to their distinct texts, since one line may cross two edges. Sorting comes first
// because std::unique drops only neighbouring repeats.
std::vector<std::string> Texts(const std::vector<GridEdgeLabel>& labels) {
    std::vector<std::string> t;
    for (const GridEdgeLabel& l : labels) t.push_back(l.text);
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    return t;
}

TEST(GridEdgeLabelsTest, TheHorizontalGridIsLabelledWithTheAzimuthsAndAltitudesItsDrawnLinesHave) {
    // South-south-east, 30 degrees up, 60 degrees of view: the 20 degree lines only.
    const std::vector<GridEdgeLabel> labels = FindGridEdgeLabels(Looking(30, 150, 60), nullptr);
    // The order is that of strings, not numbers, so "170°" stands before "20°".
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"130°", "150°", "170°", "20°", "40°"}));
    for (const GridEdgeLabel& l : labels) {
        // Within 40 pixels of an edge: 1080 - 40 = 1040 across and 1920 - 40 = 1880 up.
        const bool nearAnEdge = l.screen.x < 40 || l.screen.x > 1040 || l.screen.y < 40 || l.screen.y > 1880;
        EXPECT_TRUE(nearAnEdge) << l.text << " at " << l.screen.x << ", " << l.screen.y;
    }
    // The 150 degree meridian runs up the middle: labelled at the bottom and the top edge.
    int middle = 0;
    // Each match adds 1; 540 is the middle of the 1080 pixel width.
    for (const GridEdgeLabel& l : labels) middle += l.text == "150°" && std::abs(l.screen.x - 540) < 3;
    EXPECT_EQ(middle, 2);
}

TEST(GridEdgeLabelsTest, FinerLinesAreLabelledAsTheViewNarrowsAndNoMeridianNearThePole) {
    // The steps have to change at the same views as the grid's drawn levels, or labels would name
    // lines that are not shown.
    EXPECT_EQ(GridStepForView(50), 20);
    EXPECT_EQ(GridStepForView(25), 10);
    EXPECT_EQ(GridStepForView(12), 5);
    EXPECT_EQ(GridStepForView(5), 1);
    const std::vector<std::string> fine = Texts(FindGridEdgeLabels(Looking(30, 150, 4), nullptr));
    EXPECT_NE(std::find(fine.begin(), fine.end(), "31°"), fine.end());
    EXPECT_NE(std::find(fine.begin(), fine.end(), "149°"), fine.end());
    // Looking high, the zenith lies beyond the top edge, where every meridian meets: the top edge
    // carries parallels only (the meridians there would read 310 .. 350 degrees).
    int top = 0;
    for (const GridEdgeLabel& l : FindGridEdgeLabels(Looking(75, 150, 50), nullptr)) {
        // Screen y grows upwards, so only labels in the top 70 pixels are examined.
        if (l.screen.y < 1850) continue;
        ++top;
        EXPECT_TRUE(l.text == "80°" || l.text == "60°") << l.text << " at " << l.screen.x;
    }
    // Without this the test would pass even if the top edge had no labels at all.
    EXPECT_GT(top, 0);
}

TEST(GridEdgeLabelsTest, TheEquatorialGridReadsHoursFromTheSkyAndSignedDegrees) {
    GridEdgeView v = Looking(30, 150, 60);
    v.equatorial = true;
    int asked = 0;
    // The callback turns a direction into hours of right ascension. A constant answer makes every
    // hour label read "5h05m", and the counter shows that it was really consulted.
    const std::vector<GridEdgeLabel> labels = FindGridEdgeLabels(v, [&asked](const engine::Vec3&) {
        ++asked;
        return 5.0 + 5.0 / 60.0;
    });
    const std::vector<std::string> texts = Texts(labels);
    EXPECT_GT(asked, 0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "5h05m"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+20°"), texts.end());

    struct Case {
        double hours;
        const char* text;
    } hours[] = {{5.0 + 5.0 / 60, "5h05m"}, {23.999, "0h00m"}, {0, "0h00m"}, {12.5, "12h30m"}, {-0.5, "23h30m"}};
    // Minutes are rounded before the day wraps: 23.999 h is 23 h 59.94 min, which becomes 24h00m
    // and so 0h00m. Negative hours gain 24, so -0.5 reads 23h30m.
    for (const Case& c : hours) EXPECT_EQ(RightAscensionText(c.hours), c.text) << c.hours;
    EXPECT_EQ(DeclinationText(20), "+20°");
    EXPECT_EQ(DeclinationText(0), "0°");
    EXPECT_EQ(DeclinationText(-5), "-5°");
    EXPECT_TRUE(FindGridEdgeLabels(GridEdgeView{.screen = {0, 0}}, nullptr).empty()) << "no screen, no labels";
}

}  // namespace
