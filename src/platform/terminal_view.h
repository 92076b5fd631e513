// How the text screen is laid out and shown on a curses terminal: which rows and
// columns fit, the PC attribute as curses colours and video attributes, the colour
// pairs given out as they are first needed, and plain stand-ins for the glyphs a
// locale cannot encode.
// Curses numbers the colours red before blue (1 red, 4 blue), the PC blue before
// red; the bright PC colours 8-15 are curses colours 8-15 on terminals of 16 or
// more colours and bold on the others.
#pragma once

#include <array>
#include <cstdint>

// Where the text screen goes on a terminal of the given size: rows 1..rows and
// columns 1..columns at its top left. A terminal smaller than 80x24 keeps its last
// row for a note saying so.
struct ViewLayout {
    int rows = 0;
    int columns = 0;
    int noteRow = 0;  // terminal row of the note, from 1; 0 for none
};
ViewLayout viewLayout(int terminalRows, int terminalColumns);

struct CellStyle {
    short foreground = 0;  // curses colour number
    short background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;  // terminals without colour: a light background
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The curses colour number of PC colour 0..7.
short cursesColour(int pcColour);

// The style of a PC attribute on a terminal of `colours` colours (curses COLORS;
// 0 for a terminal without colour, where only bold, blink and reverse remain).
CellStyle cellStyle(std::uint8_t attr, int colours);

// Colour pairs, numbered from 1 in order of first use, at most `limit` - 1 of
// them (curses COLOR_PAIRS; pair 0 is the terminal's default colours).
struct ColourPairs {
    int limit = 0;
    short next = 1;
    std::array<short, 16 * 8> numbers{};  // by foreground * 8 + background; 0: none yet
};

struct PairChoice {
    short pair = 0;
    bool fresh = false;  // a new pair: the caller defines it (init_pair) before use
};

// The pair for a style. When every pair is taken, the first pair with the same
// background stands in (only the foreground is then wrong), else pair 0, the
// terminal's default colours.
PairChoice pairFor(ColourPairs& pairs, const CellStyle& style);

// A character to show for a glyph the locale cannot encode: '-' '|' '+' for box
// drawing, '#' for blocks and shades, '?' for the rest.
char32_t plainStandIn(char32_t glyph);
