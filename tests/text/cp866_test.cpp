// Code page 866: the glyph table and its reverse.
#include "text/cp866.h"

#include <gtest/gtest.h>

#include "text/cp866_literal.h"

namespace {

TEST(Cp866Table, EveryByteComesBackFromItsGlyph) {
    // Byte 0 is left out because it shares its glyph with 0x20, and the reverse can give back just
    // one of them.
    for (int b = 1; b < 256; ++b) {
        char32_t ch = cp866ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_EQ(unicodeToCp866(ch), b) << "byte " << b;
    }
    // NUL shows as a blank, and a blank is 0x20.
    EXPECT_EQ(cp866ToUnicode(0x00), U' ');
    EXPECT_EQ(unicodeToCp866(U' '), 0x20);
}

// The round trip above would still pass if two glyphs were swapped in the table and its reverse
// alike; these pairs pin bytes to definite characters.
TEST(Cp866Table, FixedPoints) {
    struct Point {
        std::uint8_t byte;
        char32_t ch;
    };
    // Many points sit at the edges of blocks: П ends at 0x8F, п at 0xAF, and р starts again at
    // 0xE0 after the pseudographics.
    const Point points[] = {
        {0x01, U'☺'}, {0x0D, U'♪'}, {0x1B, U'←'}, {0x41, U'A'}, {0x7F, U'⌂'}, {0x80, U'А'},
        {0x8F, U'П'}, {0xAF, U'п'}, {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'}, {0xB3, U'│'},
        {0xC5, U'┼'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE0, U'р'}, {0xEF, U'я'},
        {0xF0, U'Ё'}, {0xF1, U'ё'}, {0xF2, U'Є'}, {0xF7, U'ў'}, {0xF8, U'°'}, {0xF9, U'∙'},
        {0xFA, U'·'}, {0xFB, U'√'}, {0xFC, U'№'}, {0xFD, U'¤'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Point& p : points) {
        EXPECT_EQ(cp866ToUnicode(p.byte), p.ch) << "byte " << int(p.byte);
        EXPECT_EQ(unicodeToCp866(p.ch), p.byte) << "byte " << int(p.byte);
    }
}

TEST(Cp866Table, AsciiIsItselfAndForeignCharactersHaveNoByte) {
    // The reverse is many to one here: U+0001 and ☺ both give 0x01, U+007F and ⌂ both give 0x7F.
    for (char32_t c = 0; c < 0x80; ++c) EXPECT_EQ(unicodeToCp866(c), static_cast<int>(c));
    // -1 lies outside the byte range, so it can't be mistaken for a character. The last case needs
    // more than 16 bits.
    EXPECT_EQ(unicodeToCp866(U'€'), -1);
    EXPECT_EQ(unicodeToCp866(U'ø'), -1);
    EXPECT_EQ(unicodeToCp866(U'ґ'), -1);
    EXPECT_EQ(unicodeToCp866(U'\uE000'), -1);
    EXPECT_EQ(unicodeToCp866(U'\U0001F600'), -1);
}

// Characters of two or three UTF-8 bytes each come out as one byte, five in all.
TEST(Cp866Table, TheLiteralCoversTheWholeCodePage) { EXPECT_EQ("☺⌂╬№\u00A0"_cp866, "\x01\x7F\xCE\xFC\xFF"); }

}  // namespace
