/*
 * Computes from the terminal's size and colour count what can be shown, without calling curses
 * itself. An attribute becomes a style in cellStyle, and pairFor turns that style into a pair
 * number. The only state is the ColourPairs the caller keeps between calls.
 */
#include "platform/terminal_view.h"

#include <algorithm>

namespace {

// PC colour 0..7 (black blue green cyan red magenta brown grey) to curses.
constexpr std::array<short, 8> CursesOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ViewLayout viewLayout(int terminalRows, int terminalColumns) {
    constexpr int rows = 25, columns = 80, neededRows = 24;
    ViewLayout l;
    l.columns = std::clamp(terminalColumns, 0, columns);
    if (terminalRows >= neededRows && terminalColumns >= columns) {
        l.rows = std::min(terminalRows, rows);
    } else {
        // One row is given up for the note: 10 rows by 80 columns shows 9 rows with the note on
        // row 10, and 30 by 70 shows 25 with it on row 30.
        l.rows = std::clamp(terminalRows - 1, 0, rows);
        l.noteRow = std::max(terminalRows, 0);
    }
    return l;
}

// The mask folds 8..15 onto 0..7, so cellStyle can pass a bright colour and add the brightness
// itself.
short cursesColour(int pcColour) { return CursesOfPc[static_cast<std::size_t>(pcColour & 7)]; }

// For 0x1E, foreground 14 on background 1, 16 colours give 11 on 4, and 8 colours give 3 on 4 with
// bold.
CellStyle cellStyle(std::uint8_t attr, int colours) {
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    bool bright = fg >= 8;
    CellStyle s;
    s.blink = (attr & 0x80) != 0;
    if (colours >= 16) {
        s.foreground = static_cast<short>(cursesColour(fg) + (bright ? 8 : 0));
        s.background = cursesColour(bg);
    } else if (colours >= 8) {
        s.foreground = cursesColour(fg);
        s.background = cursesColour(bg);
        s.bold = bright;
    } else {
        // Light on dark or dark on light is all that is left; dark grey stays plain.
        s.reverse = bg != 0;
        s.bold = fg > 8;
    }
    return s;
}

PairChoice pairFor(ColourPairs& pairs, const CellStyle& style) {
    auto index = static_cast<std::size_t>((style.foreground & 15) * 8 + (style.background & 7));
    if (pairs.numbers[index] != 0) return {pairs.numbers[index], false};
    if (pairs.next < pairs.limit) {
        pairs.numbers[index] = pairs.next++;
        return {pairs.numbers[index], true};
    }
    for (std::size_t fg = 0; fg < 16; ++fg) {
        short n = pairs.numbers[fg * 8 + (index & 7)];
        if (n != 0) return {n, false};
    }
    return {0, false};
}

char32_t plainStandIn(char32_t glyph) {
    if (glyph >= 0x2500 && glyph <= 0x257F) {
        // The box drawing block: light and heavy lines first, then double lines.
        switch (glyph) {
            case 0x2500:
            case 0x2501:
            case 0x2550: return '-';
            case 0x2502:
            case 0x2503:
            case 0x2551: return '|';
            default: return '+';
        }
    }
    if ((glyph >= 0x2580 && glyph <= 0x259F) || glyph == 0x25A0) return '#';
    return '?';
}
