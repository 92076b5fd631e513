// The table view and the status line drawn into the in-memory screen: texts,
// attributes, the scroll indicator and where the text cursor is left.
#include "screen/table_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/screen_text.h"
#include "support/table_fixture.h"

namespace {

// The tests fill the table, adjust the view, draw, and compare whole rows of text and attributes.
// Each starts from a fresh fixture and relies on its defaults: record 0 and column 1 current,
// widths taken from the window.
class TableViewTest : public ::testing::Test {
protected:
    PartRecord& addRecord() {
        appendRecord(table, PartRecord{});
        return table.at(table.count() - 1);
    }
    // Texts are given in UTF-8 and stored as one code page 866 byte per character; a character the
    // conversion lacks throws.
    PartRecord& addRecord(std::string_view name, std::string_view nominal = "", std::string_view brand = "",
                          std::uint16_t quantity = 0, std::string_view comment = "", std::string_view box = "") {
        PartRecord& r = addRecord();
        r.name.assign(cp866(name));
        r.nominal.assign(cp866(nominal));
        r.brand.assign(cp866(brand));
        r.setQuantity(quantity);
        r.comment.assign(cp866(comment));
        r.box.assign(cp866(box));
        // Year 1980 + 20, hour 0, day 1, month 1: the 01.01.00-00 in the expected rows.
        r.stamp = {20, 0, 1, 1};
        return r;
    }
    // Fills the table up to n records in total; nothing is added when n are there already.
    void addRecords(int n) {
        while (table.count() < n) addRecord("R");
    }
    void draw() { drawTable(screen, table, view); }

    PartTable table;
    ViewState view;
    TextScreen screen;
};

constexpr std::uint8_t dim = 0x08;

// The indicator takes column 1, the record number with its bars columns 2 to 10, and the name
// starts at 11. The longest name sets the width, so the highlight covers 8 columns on both rows,
// padding included: 1 + 9 + 8 + 62 = 80.
TEST_F(TableViewTest, DrawsCellsSeparatorsAndColoursOfCursorAndOtherRows) {
    addRecord("Резистор", "10к", "МЛТ", 7, "", "A1");
    PartRecord& diode = addRecord("Диод", "", "КД522", 1000, "", "B");
    diode.stamp = {16, 23, 31, 12};
    // Text on rows 1 and 25 shows that drawing the table leaves both of them alone.
    screen.moveCursor(1, 25);
    screen.write("keep");
    screen.moveCursor(1, 1);
    screen.write("status");

    draw();

    // The comment column is empty everywhere: width 0, two spaces between its bars.
    // The quantity column takes the width of the four-digit 1000, for both rows.
    EXPECT_EQ(screen.rowText(2), screenRow("▓│    0 │ Резистор │ 10к │ МЛТ   │    7 │  │ A1 │ 01.01.00-00 │ "));
    EXPECT_EQ(screen.rowText(3), screenRow("▓│    1 │ Диод     │     │ КД522 │ 1000 │  │ B  │ 31.12.96-23 │ "));
    EXPECT_EQ(screen.rowAttributes(2), attributeRow({{1, dim}, {9, 0x70}, {8, 0x60}, {62, 0x70}}));
    EXPECT_EQ(screen.rowAttributes(3), attributeRow({{1, dim}, {9, 0x07}, {8, 0x06}, {62, 0x07}}));
    for (int row = 4; row <= 24; ++row) {
        EXPECT_EQ(screen.rowText(row), screenRow("▓")) << row;
        EXPECT_EQ(screen.rowAttributes(row), attributeRow({{80, dim}})) << row;
    }
    EXPECT_EQ(screen.rowText(1), screenRow("status"));
    EXPECT_EQ(screen.rowText(25), screenRow("keep"));
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cursorRow(), 25);
    EXPECT_EQ(screen.attribute(), 0x07);
}

struct IndicatorCase {
    int count;
    int top;
    std::string shades;  // rows 2 to 24: D dark, L light
};

// The expected shades fit one rule: a row is dark while (row - 3) / 20 is below (top + 22) /
// count. For 23 records from 0 the limit is 22 / 23 = 0.957, so row 22 (0.95) is dark and row 23
// (1.0) light: 21 dark, 2 light.
TEST_F(TableViewTest, ScrollIndicatorFollowsTheWindow) {
    const IndicatorCase cases[] = {
        {23, 0, std::string(21, 'D') + "LL"},
        {21, 0, std::string(22, 'D') + "L"},
        {20, 0, std::string(23, 'D')},
        {1000, 0, "DD" + std::string(21, 'L')},
        // (13 - 3) / 20 equals 40 / 80: equality gives the light shade.
        {80, 18, std::string(11, 'D') + std::string(12, 'L')},
        // top + 22 beyond 1.05 count darkens row 24, drawn on empty rows as well.
        {40, 21, std::string(23, 'D')},
    };
    for (const auto& c : cases) {
        addRecords(c.count);
        view.top = c.top;
        view.cursor = c.top;
        draw();
        std::string shades;
        for (int row = 2; row <= 24; ++row) {
            const Cell& cell = screen.cell(1, row);
            EXPECT_EQ(cell.attr, dim);
            shades += cell.ch == 0xB2 ? 'D' : cell.ch == 0xB0 ? 'L' : '?';
        }
        EXPECT_EQ(shades, c.shades) << c.count << " records from " << c.top;
        // Needed because addRecords only tops up: going from 23 records to the case with 21 would
        // leave 23.
        table = PartTable{};
    }
}

// A mark adds 0x08 to the colour the cell would have without it: 0x70 becomes 0x78, 0x60 becomes
// 0x68, 0x07 becomes 0x0F and 0x06 becomes 0x0E.
TEST_F(TableViewTest, MarkedRecordsAreBrightened) {
    addRecord("R1", "10к").setMarked(true);
    addRecord("R2", "22к").setMarked(true);
    addRecord("R3", "47к");
    view.currentColumn = 2;

    draw();

    EXPECT_EQ(screen.rowAttributes(2), attributeRow({{1, dim}, {14, 0x78}, {3, 0x68}, {62, 0x78}}));
    EXPECT_EQ(screen.rowAttributes(3), attributeRow({{1, dim}, {14, 0x0F}, {3, 0x0E}, {62, 0x0F}}));
    EXPECT_EQ(screen.rowAttributes(4), attributeRow({{1, dim}, {14, 0x07}, {3, 0x06}, {62, 0x07}}));
    EXPECT_EQ(screen.rowText(2), screenRow("▓│    0 │ R1 │ 10к │  │   0 │  │  │ 01.01.00-00 │ "));
}

// columnShown uses the same numbers as currentColumn, the name being 1. The hidden brand gets
// width 0 although the record has one. On the status line the 9 bright columns are "0 / 1" and 4
// blanks, so the label is dim.
TEST_F(TableViewTest, HiddenColumnKeepsItsSeparatorAndColoursNothing) {
    addRecord("R1", "10к", "МЛТ", 7);
    view.currentColumn = 3;
    view.columnShown[3] = 0;

    draw();
    drawStatusLine(screen, table, view);

    EXPECT_EQ(screen.rowText(2), screenRow("▓│    0 │ R1 │ 10к │  │   7 │  │  │ 01.01.00-00 │ "));
    EXPECT_EQ(screen.rowAttributes(2), attributeRow({{1, dim}, {79, 0x70}}));
    EXPECT_EQ(screen.rowAttributes(1), attributeRow({{9, 0x0F}, {71, dim}}));
}

// The stored name is five bytes, as wide as xyz12, but shows three. The highlighted field starts
// in 0x06, the @ switches to 0x07 and the backslash back to 0x06.
TEST_F(TableViewTest, MarkersInFieldsSwitchColoursAndAreNotShown) {
    addRecord("a@b\\c");
    addRecord("xyz12");
    view.cursor = 1;

    draw();

    // The markers count for the width, so this row's separators stand further left.
    EXPECT_EQ(screen.rowText(2), screenRow("▓│    0 │ abc │  │  │   0 │  │  │ 01.01.00-00 │ "));
    EXPECT_EQ(screen.rowText(3), screenRow("▓│    1 │ xyz12 │  │  │   0 │  │  │ 01.01.00-00 │ "));
    EXPECT_EQ(screen.rowAttributes(2),
              attributeRow({{1, dim}, {9, 0x07}, {1, 0x06}, {1, 0x07}, {1, 0x06}, {67, 0x07}}));
}

// Four control bytes give four question marks, so the name stays 6 wide and R2 is padded to match.
TEST_F(TableViewTest, ControlCharactersShowAsQuestionMarks) {
    addRecord("a\001\r\n\037b");
    addRecord("R2");

    draw();

    EXPECT_EQ(screen.rowText(2), screenRow("▓│    0 │ a????b │  │  │   0 │  │  │ 01.01.00-00 │ "));
    EXPECT_EQ(screen.rowText(3), screenRow("▓│    1 │ R2     │  │  │   0 │  │  │ 01.01.00-00 │ "));
}

// A scroll of 8 drops the record number with both its bars, while the indicator stays. The colours
// still change at the right character: one blank in 0x70, then the name in 0x60.
TEST_F(TableViewTest, HorizontalScrollSkipsShownCharactersOnly) {
    addRecord("Резистор", "10к");
    addRecord("Диод").setMarked(true);
    view.hScroll = 8;

    draw();

    EXPECT_EQ(screen.rowText(2), screenRow("▓ Резистор │ 10к │  │   0 │  │  │ 01.01.00-00 │ "));
    EXPECT_EQ(screen.rowAttributes(2), attributeRow({{1, dim}, {1, 0x70}, {8, 0x60}, {70, 0x70}}));

    // Beyond the row: nothing but the indicator, cleared in the row colour.
    view.hScroll = 248;
    draw();
    EXPECT_EQ(screen.rowText(2), screenRow("▓"));
    EXPECT_EQ(screen.rowAttributes(2), attributeRow({{1, dim}, {79, 0x70}}));
    EXPECT_EQ(screen.rowAttributes(3), attributeRow({{1, dim}, {79, 0x0F}}));
}

// Widths 20, 10, 15 and 3 put the comment at column 71: 10 columns before the name, 48 of text, 4
// separators of 3. Columns 79 and 80 stay blank in the colour in force at column 78.
TEST_F(TableViewTest, LongRowStopsAtColumn78AndClearsInTheLastAttribute) {
    const std::string comment(44, 'c');
    addRecord("nnnnnnnnnnnnnnnnnnnn", "vvvvvvvvvv", "bbbbbbbbbbbbbbb", 1, "0123456789" + comment.substr(10));
    addRecord("n", "v", "b", 1, "0123456789");
    // Columns 71 to 78 hold the first 8 characters of the comment on both rows.
    const struct {
        int currentColumn;
        std::uint8_t cursorRow;
        std::uint8_t otherRow;
    } cases[] = {{5, 0x60, 0x06}, {1, 0x70, 0x07}};
    for (const auto& c : cases) {
        view.currentColumn = c.currentColumn;
        draw();
        for (int row = 2; row <= 3; ++row) {
            const std::string text = screen.rowText(row);
            EXPECT_EQ(text.substr(70, 10), "01234567  ") << row;
            const std::uint8_t expected = row == 2 ? c.cursorRow : c.otherRow;
            EXPECT_EQ(screen.rowAttributes(row).substr(70), std::string(10, static_cast<char>(expected)))
                << "column " << c.currentColumn << " row " << row;
        }
    }
}

// The window holds 23 records, so from top 0 record 5 is on row 7, and from top 9976 record 9998
// is on row 24. The quantity column grows from 3 to 5 for 65535.
TEST_F(TableViewTest, NumbersAreRightAlignedAndLargeQuantitiesWidenTheColumn) {
    addRecords(9999);
    table.at(5).setQuantity(7);
    table.at(9998).setQuantity(65535);

    draw();
    EXPECT_EQ(screen.rowText(7), screenRow("░│    5 │ R │  │  │   7 │  │  │ 01.01.00-00 │ "));

    view.top = 9976;
    view.cursor = 9998;
    draw();
    // Every row of the window takes the five digits' width, so the bars stay in line.
    EXPECT_EQ(screen.rowText(24), screenRow("░│ 9998 │ R │  │  │ 65535 │  │  │ 01.01.00-00 │ "));
    EXPECT_EQ(screen.rowText(23), screenRow("░│ 9997 │ R │  │  │     0 │  │  │ 01.01.00-00 │ "));

    // Widths from all records: the 65535 far below widens the column at the top too.
    view.top = 0;
    view.cursor = 0;
    view.windowWidths = 0;
    draw();
    EXPECT_EQ(screen.rowText(7), screenRow("░│    5 │ R │  │  │     7 │  │  │ 01.01.00-00 │ "));
}

// The stamp is cut to 11 characters: day 123 makes 123.05.96-07, one too long, and loses the 7;
// hour 200 loses its last 0. The year is 1980 plus the byte, so 23 shows as 03.
TEST_F(TableViewTest, StampShowsDayMonthYearAndHour) {
    const struct {
        std::array<std::uint8_t, 4> stamp;  // year - 1980, hour, day, month
        std::string text;
    } cases[] = {
        {{20, 0, 1, 1}, "01.01.00-00"}, {{16, 23, 31, 12}, "31.12.96-23"}, {{23, 9, 5, 7}, "05.07.03-09"},
        {{0, 0, 0, 0}, "00.00.80-00"},  {{16, 7, 123, 5}, "123.05.96-0"},  {{16, 200, 1, 1}, "01.01.96-20"},
    };
    addRecord();
    for (const auto& c : cases) {
        table.at(0).stamp = c.stamp;
        draw();
        // All text columns are empty, so the stamp stands in columns 32 to 42.
        EXPECT_EQ(screen.rowText(2).substr(31, 14), c.text + cp866(" │ ")) << c.text;
    }
}

// With windowWidths set, the 23 records on screen decide: top 0 ends at record 22, top 2 at 24 and
// top 3 at 25, the one with the long name.
TEST_F(TableViewTest, WidthsFollowTheWindowOrAllRecords) {
    addRecords(30);
    table.at(25).name.assign("NNNNNNNNNNNN");

    draw();
    EXPECT_EQ(screen.rowText(2).substr(0, 14), cp866("▓│    0 │ R │ "));

    view.windowWidths = 0;
    draw();
    EXPECT_EQ(screen.rowText(2).substr(0, 25), cp866("▓│    0 │ R            │ "));

    view.windowWidths = 1;
    view.top = 3;  // record 25 now on screen
    draw();
    EXPECT_EQ(screen.rowText(2).substr(0, 25), cp866("▓│    3 │ R            │ "));

    view.top = 2;  // record 25 just below the window
    draw();
    EXPECT_EQ(screen.rowText(2).substr(0, 14), cp866("▓│    2 │ R │ "));
}

// The length byte is set past the field's 20 characters, so drawing must limit it and not trust
// it.
TEST_F(TableViewTest, LengthByteAboveCapacityReadsAsCapacity) {
    PartRecord& r = addRecord();
    r.name.chars.fill('N');
    r.name.length = 200;

    draw();

    EXPECT_EQ(screen.rowText(2).substr(0, 33), cp866("▓│    0 │ NNNNNNNNNNNNNNNNNNNN │ "));
}

// The free memory is the room left up to 9999 records of 112 bytes: (9999 - 120) * 112 = 1106448.
// The cursor follows the 34 characters of text, at column 35.
TEST_F(TableViewTest, StatusLineShowsPositionLabelAndFreeMemory) {
    addRecords(120);
    screen.moveCursor(1, 1);
    screen.write(std::string(80, 'x'));

    drawStatusLine(screen, table, view);

    EXPECT_EQ(screen.rowText(1), screenRow("0 / 120    Название   Mem: 1106448"));
    EXPECT_EQ(screen.rowAttributes(1), attributeRow({{19, 0x0F}, {61, dim}}));
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 35);
}

TEST_F(TableViewTest, StatusLineLabelsEveryColumnAndDimsAHiddenOne) {
    addRecords(9999);
    view.cursor = 9998;
    const char* labels[] = {"Название", "Номинал", "Марка", "Количество", "Комментарий", "Коробка"};
    for (int column = 1; column <= 6; ++column) {
        const std::string label = cp866(labels[column - 1]);
        // Measured after conversion, at one byte per character; in UTF-8 each Cyrillic letter
        // would count twice. The 15 are "9998 / 9999" and 4 blanks.
        const int labelEnd = 15 + static_cast<int>(label.size());
        view.currentColumn = column;
        view.columnShown = {1, 1, 1, 1, 1, 1, 1, 1};
        drawStatusLine(screen, table, view);
        EXPECT_EQ(screen.rowText(1), screenRow("9998 / 9999    " + std::string(labels[column - 1]) + "   Mem: 0"));
        EXPECT_EQ(screen.rowAttributes(1), attributeRow({{labelEnd, 0x0F}, {80 - labelEnd, dim}}));

        view.columnShown[static_cast<std::size_t>(column)] = 0;
        drawStatusLine(screen, table, view);
        EXPECT_EQ(screen.rowAttributes(1), attributeRow({{15, 0x0F}, {65, dim}})) << column;
    }
}

// The first note has 6 + 2 + 6 = 14 characters, so the cursor stands at 15. The cut at 79 keeps
// column 80 free for the cursor, and a long note does not run on into row 2.
TEST_F(TableViewTest, StatusNoteIsWhiteOnRedAndCutTo79) {
    screen.moveCursor(1, 1);
    screen.write(std::string(80, 'x'));

    drawStatusNote(screen, cp866("Ошибка\r\nзаписи"));
    EXPECT_EQ(screen.rowText(1), screenRow("Ошибка??записи"));
    EXPECT_EQ(screen.rowAttributes(1), attributeRow({{14, 0x4F}, {66, dim}}));
    EXPECT_EQ(screen.cursorColumn(), 15);
    EXPECT_EQ(screen.cursorRow(), 1);

    drawStatusNote(screen, std::string(100, 'n'));
    EXPECT_EQ(screen.rowText(1), std::string(79, 'n') + " ");
    EXPECT_EQ(screen.rowAttributes(1), attributeRow({{79, 0x4F}, {1, dim}}));
    EXPECT_EQ(screen.cursorColumn(), 80);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.rowText(2), std::string(80, ' '));
}

}  // namespace
