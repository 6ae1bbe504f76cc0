#include <gtest/gtest.h>

#include "engine/ui/ListExtents.h"

using namespace engine;

TEST(ListExtents, OffsetsAndTotalWithSpacingAndPadding) {
    ListExtents e;
    e.Reset(1000, 100, 10, 5, 7);
    EXPECT_FLOAT_EQ(e.Offset(0), 5);
    EXPECT_FLOAT_EQ(e.Offset(3), 5 + 3 * 110);
    EXPECT_FLOAT_EQ(e.TotalExtent(), 5 + 1000 * 100 + 999 * 10 + 7);
    // A measured row moves every row after it.
    EXPECT_TRUE(e.SetExtent(1, 40));
    EXPECT_FALSE(e.SetExtent(1, 40));
    EXPECT_FALSE(e.SetExtent(1000, 40));
    EXPECT_FLOAT_EQ(e.Offset(2), 5 + 110 + 50);
    EXPECT_FLOAT_EQ(e.TotalExtent(), 5 + 999 * 100 + 40 + 999 * 10 + 7);
}

TEST(ListExtents, VisibleRangeCoversExactlyTheRowsInTheWindow) {
    ListExtents e;
    e.Reset(1000, 100, 10);  // rows start every 110 units: row r spans [110 r, 110 r + 100)
    struct Case {
        float offset, view;
        int first, last;
    } cases[] = {
        {0, 300, 0, 3},          // rows 0, 1, 2 (row 2 starts at 220)
        {0, 330, 0, 3},          // row 3 starts at 330: not shown
        {0, 331, 0, 4},
        {100, 300, 1, 4},        // the window starts in the gap after row 0
        {99, 300, 0, 4},
        {110 * 997, 500, 997, 1000},  // the end of the list
        {-50, 100, 0, 1},        // pulled past the top
        {-200, 100, 0, 0},       // entirely before the first row
        {200000, 300, 999, 999},  // entirely after the last row
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int first = -1, last = -1;
        e.VisibleRange(c.offset, c.view, first, last);
        EXPECT_EQ(first, c.first) << c.offset << " + " << c.view;
        EXPECT_EQ(last, c.last) << c.offset << " + " << c.view;
    }
    ListExtents empty;
    int first = -1, last = -1;
    empty.VisibleRange(0, 100, first, last);
    EXPECT_EQ(first, last);
    EXPECT_EQ(empty.RowAt(10), -1);
}

TEST(ListExtents, DiffOfRowRanges) {
    RowRangeChange ch;
    DiffRowRanges(0, 5, 2, 7, ch);
    EXPECT_EQ(ch.released, (std::vector<int>{0, 1}));
    EXPECT_EQ(ch.acquired, (std::vector<int>{5, 6}));
    DiffRowRanges(0, 3, 10, 12, ch);
    EXPECT_EQ(ch.released, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ch.acquired, (std::vector<int>{10, 11}));
    DiffRowRanges(4, 8, 4, 8, ch);
    EXPECT_TRUE(ch.released.empty());
    EXPECT_TRUE(ch.acquired.empty());
}
