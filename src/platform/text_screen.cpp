/*
 * Keeps the screen as one array of cells, row after row, and a cursor that never leaves it: moves
 * outside are dropped, and writing wraps or scrolls before the next character. That is why cells
 * are indexed from the cursor without a check.
 */
#include "platform/text_screen.h"

#include <algorithm>

void TextScreen::moveCursor(int column, int row) {
    if (column < 1 || column > columns || row < 1 || row > rows) return;
    column_ = column;
    row_ = row;
}

void TextScreen::lineFeed() {
    if (row_ < rows) {
        ++row_;
        return;
    }
    // The copy runs towards lower cells, which std::copy allows for overlapping ranges. The cursor
    // stays on row 25.
    std::copy(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), Cell{' ', attr_});
}

void TextScreen::writeChar(std::uint8_t ch) {
    if (ch == '\r') {
        column_ = 1;
        return;
    }
    if (ch == '\n') {
        lineFeed();
        return;
    }
    cells_[index(column_, row_)] = Cell{ch, attr_};
    // The wrap comes with the character in column 80, not with the next one, so filling column 80
    // of row 25 scrolls at once.
    if (++column_ > columns) {
        column_ = 1;
        lineFeed();
    }
}

void TextScreen::write(std::string_view text) {
    for (char c : text) writeChar(static_cast<std::uint8_t>(c));
}

void TextScreen::clearToEndOfRow() {
    // The + 1 makes the end exclusive: from column 78 of row 1 the cells 77 to 79 are filled.
    std::fill(cells_.begin() + static_cast<long>(index(column_, row_)),
              cells_.begin() + static_cast<long>(index(columns, row_)) + 1, Cell{' ', attr_});
}

void TextScreen::clearScreen() {
    cells_.fill(Cell{' ', attr_});
    column_ = 1;
    row_ = 1;
}

std::string TextScreen::rowText(int row) const {
    std::string text(columns, ' ');
    for (int c = 1; c <= columns; ++c) text[static_cast<std::size_t>(c - 1)] = static_cast<char>(cell(c, row).ch);
    return text;
}

std::string TextScreen::rowAttributes(int row) const {
    std::string text(columns, '\0');
    for (int c = 1; c <= columns; ++c) text[static_cast<std::size_t>(c - 1)] = static_cast<char>(cell(c, row).attr);
    return text;
}

void writeShown(TextScreen& screen, std::string_view text) {
    for (char c : text) screen.writeChar(shownChar(static_cast<std::uint8_t>(c)));
}
