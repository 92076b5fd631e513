/*
 * Checks the arithmetic on ViewState that moves the cursor, the window's top row, the sideways
 * scroll and the current column. The window is 23 rows high, which sets both the page step and the
 * point where top must follow the cursor. Tests that care about top after a single step call
 * clampView before they look at it, since that call fits the window to the cursor.
 */
#include "shell/navigation.h"

#include <gtest/gtest.h>

#include "support/table_fixture.h"

namespace {

struct ClampCase {
    int count, cursor, top;
    int wantCursor, wantTop;
};

class ClampViewTest : public ::testing::TestWithParam<ClampCase> {};

// The cursor is first limited to count - 1, then top is moved only as far as needed to show it.
// Cursor 23 with top 0 gives top 23 - 22 = 1. The order matters after a far click: with count 5,
// cursor 9998 becomes 4 and then top 9990 drops to 4, whereas fitting the window first would leave
// top at 9990 and the cursor out of sight.
TEST_P(ClampViewTest, BringsCursorIntoTableAndWindow) {
    const ClampCase c = GetParam();
    ViewState view;
    view.cursor = c.cursor;
    view.top = c.top;
    clampView(view, c.count);
    EXPECT_EQ(view.cursor, c.wantCursor);
    EXPECT_EQ(view.top, c.wantTop);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClampViewTest,
                         ::testing::Values(ClampCase{10, 5, 0, 5, 0},        // nothing to do
                                           ClampCase{10, 12, 0, 9, 0},       // past the end
                                           ClampCase{100, 23, 0, 23, 1},     // moved below the window
                                           ClampCase{100, 0, 1, 0, 0},       // moved above the window
                                           ClampCase{100, 50, 40, 50, 40},   // top stays while in window
                                           ClampCase{5, 9998, 9990, 4, 4},   // after a far click
                                           ClampCase{30, 29, 20, 29, 20}));  // rows past the end may show

TEST(Navigation, UpAndDownStopAtTheEndsAndMoveRecordsOnlyWithShift) {
    PartTable table = makeTable(3);
    ViewState view;
    // With shift held but no record above, neither the cursor nor the order may change.
    moveUp(table, view, true);
    EXPECT_EQ(view.cursor, 0);
    EXPECT_EQ(nameAt(table, 0), "R0");

    moveDown(table, view, false);
    EXPECT_EQ(view.cursor, 1);
    EXPECT_EQ(nameAt(table, 0), "R0");

    // The record trades places with its neighbour, so R0 R1 R2 becomes R0 R2 R1 and the cursor
    // stays on R1.
    moveDown(table, view, true);  // R1 goes down with the cursor
    EXPECT_EQ(view.cursor, 2);
    EXPECT_EQ(nameAt(table, 2), "R1");
    EXPECT_EQ(nameAt(table, 1), "R2");

    moveDown(table, view, true);  // on the last record nothing moves
    EXPECT_EQ(view.cursor, 2);
    EXPECT_EQ(nameAt(table, 2), "R1");

    moveUp(table, view, true);
    EXPECT_EQ(view.cursor, 1);
    EXPECT_EQ(nameAt(table, 1), "R1");
}

TEST(Navigation, PagesStopAtTheEnds) {
    ViewState view;
    view.cursor = 5;
    // A page is 23 rows, but 5 + 23 = 28 is past the end of 10 records, so the cursor stops at 9.
    pageDown(view, 10);
    EXPECT_EQ(view.cursor, 9);
    view.cursor = 10;
    // Going back needs no record count, because the limit is 0: 10 - 23 would be negative.
    pageUp(view);
    EXPECT_EQ(view.cursor, 0);
    view.cursor = 0;
    pageDown(view, 100);
    EXPECT_EQ(view.cursor, 23);
    pageUp(view);
    EXPECT_EQ(view.cursor, 0);
}

TEST(Navigation, DownPastTheWindowScrollsByOne) {
    PartTable table = makeTable(100);
    ViewState view;
    // Row 22 is the last one visible with top 0, so one step down forces a scroll.
    view.cursor = 22;
    moveDown(table, view, false);
    clampView(view, table.count());
    EXPECT_EQ(view.cursor, 23);
    EXPECT_EQ(view.top, 1);
    // Top is still 1 here, so the cursor sits on the first visible row and the step to 0 pulls top
    // back with it.
    view.cursor = 1;
    moveUp(table, view, false);
    clampView(view, table.count());
    EXPECT_EQ(view.top, 0);
}

TEST(Navigation, SidewaysScrollStopsAt248AndZero) {
    ViewState view;
    // One step is 8 columns: 240 + 8 reaches the limit of 248 and the next step changes nothing.
    view.hScroll = 240;
    scrollRight(view);
    EXPECT_EQ(view.hScroll, 248);
    scrollRight(view);
    EXPECT_EQ(view.hScroll, 248);
    view.hScroll = 0;
    scrollLeft(view);
    EXPECT_EQ(view.hScroll, 0);
    view.hScroll = 16;
    scrollLeft(view);
    EXPECT_EQ(view.hScroll, 8);
}

TEST(Navigation, CurrentColumnStaysWithinOneToSix) {
    ViewState view;
    previousColumn(view);
    EXPECT_EQ(view.currentColumn, 1);
    // Eight steps from column 1 would reach 9, so this runs well past the limit of 6.
    for (int i = 0; i < 8; ++i) nextColumn(view);
    EXPECT_EQ(view.currentColumn, 6);
}

TEST(Navigation, ColumnVisibilityAndWidthModeToggle) {
    ViewState view;
    // The column number indexes columnShown directly, with no shift to a zero base.
    view.currentColumn = 3;
    toggleCurrentColumnShown(view);
    EXPECT_EQ(view.columnShown[3], 0);
    toggleCurrentColumnShown(view);
    EXPECT_EQ(view.columnShown[3], 1);
    view.columnShown[3] = 7;  // any non-zero value negates to 0
    toggleCurrentColumnShown(view);
    EXPECT_EQ(view.columnShown[3], 0);
    toggleWidthMode(view);
    EXPECT_EQ(view.windowWidths, 0);
    toggleWidthMode(view);
    EXPECT_EQ(view.windowWidths, 1);
}

TEST(Navigation, FirstRecordFromAnywhere) {
    ViewState view;
    // The cursor and top both start far from 0, so resetting just one of them would fail.
    view.cursor = 500;
    view.top = 480;
    goToFirstRecord(view);
    EXPECT_EQ(view.cursor, 0);
    EXPECT_EQ(view.top, 0);
}

}  // namespace
