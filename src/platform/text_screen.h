// The 80x25 text screen the program draws into, a plain value: cells of a code
// page 866 character and a PC attribute byte, the cursor and the current attribute.
// Writing follows the console: CR to column 1, LF to the next row, wrap past
// column 80, scroll past row 25. Rows and columns count from 1. Only the terminal
// back end turns it into output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class TextScreen {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;

    void moveCursor(int column, int row);  // a move outside the screen is ignored
    int cursorColumn() const { return column_; }
    int cursorRow() const { return row_; }
    void setAttribute(std::uint8_t attr) { attr_ = attr; }
    std::uint8_t attribute() const { return attr_; }

    // Writes code page 866 bytes at the cursor; CR and LF move the cursor, every
    // other byte is shown as its glyph.
    void write(std::string_view text);
    void writeChar(std::uint8_t ch);
    void clearToEndOfRow();
    void clearScreen();  // in the current attribute, cursor to column 1 of row 1

    // Whether the terminal shows its cursor (at the text cursor), as the line editor wants.
    bool cursorShown = false;

    const Cell& cell(int column, int row) const { return cells_[index(column, row)]; }
    // The 80 characters of a row as code page 866 bytes.
    std::string rowText(int row) const;
    // The 80 attributes of a row.
    std::string rowAttributes(int row) const;

    friend bool operator==(const TextScreen&, const TextScreen&) = default;

private:
    static std::size_t index(int column, int row) {
        return static_cast<std::size_t>((row - 1) * columns + (column - 1));
    }
    void lineFeed();

    std::array<Cell, columns * rows> cells_{};
    int column_ = 1;
    int row_ = 1;
    std::uint8_t attr_ = 0x07;
};

// How a stored byte is shown: control bytes as '?', so that no text can move the
// cursor or break the layout.
constexpr std::uint8_t shownChar(std::uint8_t ch) { return ch < 0x20 ? '?' : ch; }
// Writes text at the cursor with every byte shown as shownChar shows it.
void writeShown(TextScreen& screen, std::string_view text);
