/*
 * Feeds presses to mapClick and checks which cursor slot or key code comes out, then drives the
 * mouse calls against a scripted console. The click cases share one starting view, so a cursor
 * still at 12 means the press selected nothing. In the last test the order matters: reset decides
 * whether a mouse is present, show turns reporting on only if it is, and hide turns it off and
 * clears the buttons.
 */
#include "shell/mouse.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace {

struct ClickCase {
    int row, column;
    std::uint16_t buttons;
    // A press on a table row selects top + row - 1, so row 23 gives 10 + 22 = 32 and row 5 gives
    // 14. Rows 0 and 24 lie outside the table and leave 12.
    int wantCursor;  // with top 10 and cursor 12 before the click
    KeyCode wantKey;
};

class MapClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(MapClickTest, MapsPressToCursorAndKey) {
    const ClickCase c = GetParam();
    // The fields run buttons, column, row, present, so column comes before row here, the opposite
    // of ClickCase.
    MouseState mouse{c.buttons, static_cast<std::uint16_t>(c.column), static_cast<std::uint16_t>(c.row), 1};
    ViewState view;
    view.top = 10;
    view.cursor = 12;
    KeyCode lastKey = key::none;
    mapClick(mouse, view, lastKey);
    EXPECT_EQ(view.cursor, c.wantCursor);
    EXPECT_EQ(lastKey, c.wantKey);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MapClickTest,
    ::testing::Values(ClickCase{1, 40, 1, 10, key::none},     // first table row
                      ClickCase{23, 40, 1, 32, key::none},    // last table row
                      ClickCase{0, 40, 1, 12, key::up},       // status line
                      ClickCase{24, 40, 1, 12, key::down},    // below the table
                      ClickCase{5, 0, 1, 14, key::left},      // left strip selects and scrolls
                      ClickCase{5, 2, 1, 14, key::left},
                      ClickCase{5, 3, 1, 14, key::none},
                      ClickCase{5, 76, 1, 14, key::none},
                      ClickCase{5, 77, 1, 14, key::right},    // right strip
                      ClickCase{5, 79, 1, 14, key::right},
                      ClickCase{0, 0, 1, 12, key::left},      // top-left corner: Left, not Up
                      ClickCase{24, 79, 1, 12, key::right},   // bottom-right corner: Right, not Down
                      ClickCase{5, 40, 2, 12, key::none},     // right button is not mapped
                      ClickCase{5, 40, 4, 12, key::none}));   // nor the middle one
// clang-format on

TEST(MapClick, RowBeyondTheLastSlotStaysInTheIndexRange) {
    MouseState mouse{1, 40, 23, 1};
    ViewState view;
    // Row 23 would select 9990 + 22 = 10012, so the result has to be held at 9999, the highest
    // index.
    view.top = 9990;
    KeyCode lastKey = key::none;
    mapClick(mouse, view, lastKey);
    EXPECT_EQ(view.cursor, 9999);
}

TEST(MapClick, NothingWithoutAMouse) {
    // The last field is 0, so no mouse is present. With one, this press on row 0 would give
    // key::up.
    MouseState mouse{1, 40, 0, 0};
    ViewState view;
    KeyCode lastKey = key::none;
    mapClick(mouse, view, lastKey);
    EXPECT_EQ(lastKey, key::none);
}

TEST(Mouse, ResetDecidesPresenceAndReportingFollowsShowAndHide) {
    ScriptedConsole console;
    MouseState mouse;
    mouseReset(mouse, console);
    EXPECT_EQ(mouse.present, 0);
    mouseShow(mouse, console);
    EXPECT_FALSE(console.mouseReporting);

    console.mousePresent = true;
    mouseReset(mouse, console);
    EXPECT_EQ(mouse.present, 1);
    EXPECT_EQ(mouse.buttons, 0);
    mouseShow(mouse, console);
    EXPECT_TRUE(console.mouseReporting);
    mouseGetState(mouse, MouseReport{10, 3, 1, 0}, true);
    EXPECT_EQ(mouse.buttons, 1);
    EXPECT_EQ(mouse.shift, 1);
    // The report above left buttons at 1, so the 0 expected below can only come from hiding.
    mouseHide(mouse, console);
    EXPECT_FALSE(console.mouseReporting);
    EXPECT_EQ(mouse.buttons, 0) << "no release is reported while off";
}

}  // namespace
