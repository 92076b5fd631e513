/*
 * Drives a TextScreen through its cursor, attribute and write calls and reads back cells, row text
 * and cursor position. Coordinates are column first, then row, both counted from 1, on an 80 by 25
 * grid. Each test builds its own screen, so no state passes between them.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(TextScreen, WritesInTheCurrentAttributeAndAdvances) {
    TextScreen screen;
    screen.moveCursor(3, 2);
    screen.setAttribute(0x1E);
    screen.write("ab");
    EXPECT_EQ(screen.cell(3, 2), (Cell{'a', 0x1E}));
    EXPECT_EQ(screen.cell(4, 2), (Cell{'b', 0x1E}));
    EXPECT_EQ(screen.cursorColumn(), 5);
    EXPECT_EQ(screen.cursorRow(), 2);
}

TEST(TextScreen, CarriageReturnAndLineFeedMoveTheCursor) {
    TextScreen screen;
    screen.moveCursor(10, 4);
    // The x lands at column 10 of row 4, the carriage return goes to column 1 and the line feed to
    // row 5, so y leaves the cursor at column 2.
    screen.write("x\r\ny");
    EXPECT_EQ(screen.cell(10, 4).ch, 'x');
    EXPECT_EQ(screen.cell(1, 5).ch, 'y');
    EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(TextScreen, WrapsPastColumn80) {
    TextScreen screen;
    screen.moveCursor(80, 3);
    screen.write("ab");
    EXPECT_EQ(screen.cell(80, 3).ch, 'a');
    EXPECT_EQ(screen.cell(1, 4).ch, 'b');
}

TEST(TextScreen, ScrollsPastRow25) {
    TextScreen screen;
    screen.moveCursor(1, 2);
    screen.write("second");
    screen.moveCursor(1, 25);
    screen.setAttribute(0x4F);
    screen.write("last\r\nnew");
    // One line feed on row 25 shifts the text up by one: row 2 to row 1, row 25 to row 24.
    EXPECT_EQ(screen.rowText(1).substr(0, 6), "second");
    EXPECT_EQ(screen.rowText(24).substr(0, 4), "last");
    EXPECT_EQ(screen.rowText(25).substr(0, 3), "new");
    EXPECT_EQ(screen.cell(10, 25), (Cell{' ', 0x4F})) << "the new row is blank in the current attribute";
    EXPECT_EQ(screen.cursorRow(), 25);
}

TEST(TextScreen, ClearToEndOfRowUsesTheCurrentAttributeAndKeepsTheCursor) {
    TextScreen screen;
    screen.moveCursor(1, 7);
    screen.write(std::string(80, 'z'));
    screen.moveCursor(78, 7);
    screen.setAttribute(0x70);
    screen.clearToEndOfRow();
    // The clear starts at the cursor's own cell, so 77 is the last column kept.
    EXPECT_EQ(screen.cell(77, 7).ch, 'z');
    EXPECT_EQ(screen.cell(78, 7), (Cell{' ', 0x70}));
    EXPECT_EQ(screen.cell(80, 7), (Cell{' ', 0x70}));
    EXPECT_EQ(screen.cell(1, 8).ch, ' ') << "the next row is untouched";
    EXPECT_EQ(screen.cursorColumn(), 78);
}

TEST(TextScreen, ClearScreenFillsAndHomesTheCursor) {
    TextScreen screen;
    screen.moveCursor(5, 5);
    screen.write("q");
    screen.setAttribute(0x01);
    screen.clearScreen();
    EXPECT_EQ(screen.cell(5, 5), (Cell{' ', 0x01}));
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cursorRow(), 1);
}

TEST(TextScreen, MovesOutsideTheScreenAreIgnored) {
    TextScreen screen;
    screen.moveCursor(5, 6);
    // Each of these moves has one coordinate out of range; the whole move is dropped, not clamped,
    // so even the valid row 1 of the last is not taken.
    screen.moveCursor(81, 6);
    screen.moveCursor(5, 26);
    screen.moveCursor(0, 1);
    EXPECT_EQ(screen.cursorColumn(), 5);
    EXPECT_EQ(screen.cursorRow(), 6);
}

TEST(TextScreen, ControlBytesOtherThanCrAndLfAreGlyphs) {
    TextScreen screen;
    // Backspace takes a cell of its own here instead of moving the cursor back.
    screen.write("\x07\x08");
    EXPECT_EQ(screen.cell(1, 1).ch, 0x07);
    EXPECT_EQ(screen.cell(2, 1).ch, 0x08);
}

}  // namespace
