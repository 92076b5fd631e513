// UTF-8 against code page 866 text. Every byte has its glyph (cp866.h), so going
// to UTF-8 cannot fail; coming back fails on malformed UTF-8 or on a character the
// code page has no byte for, and the failure says where, so a caller can name it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The character that stands for byte 0x00 where a blank would be taken for 0x20.
constexpr char32_t nulSymbol = U'\u2400';  // ␀

enum class NulByte {
    blank,   // 0x00 as the blank the PC shows
    symbol,  // 0x00 as nulSymbol, so every byte has a character of its own
};

// code page 866 bytes -> UTF-8, byte for byte through the glyph table.
std::string cp866ToUtf8(std::string_view cp866, NulByte nul = NulByte::blank);

// Appends one character to out in UTF-8.
void appendUtf8(std::string& out, char32_t ch);

enum class TextFault {
    none,
    invalidUtf8,    // a byte sequence that is no UTF-8 character
    notInCodePage,  // a character code page 866 has no byte for
};

struct Cp866Text {
    std::string bytes;  // the code page 866 text, complete only when fault is none
    TextFault fault = TextFault::none;
    std::size_t offset = 0;     // where the fault is: the byte offset in the UTF-8 input, from 0
    std::size_t character = 0;  // and the character position, from 1
    char32_t codePoint = 0;     // the character the code page cannot hold

    bool ok() const { return fault == TextFault::none; }
};

// UTF-8 -> code page 866. nulSymbol reads as 0x00; everything else through the
// glyph table, ASCII controls as themselves.
Cp866Text utf8ToCp866(std::string_view utf8);

// Whether c continues a UTF-8 character rather than starting one.
constexpr bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The number of characters of a valid UTF-8 text; of any other, the bytes that are
// no continuation bytes.
std::size_t utf8Length(std::string_view utf8);

// A UTF-8 text cut to width characters as utf8Length counts them, the last one an
// ellipsis when cut.
std::string cutUtf8(std::string_view utf8, std::size_t width);

// The text with every malformed sequence replaced by U+FFFD, for showing it.
std::string validUtf8(std::string_view text);
