// Code page 866 texts written readably in the (UTF-8) source: "Номинал"_cp866 is
// converted while compiling, and a character without a code page 866 byte is a
// compile error. Covers ASCII, Cyrillic with Ё and ё, and the few drawing
// characters the program writes.
#pragma once

#include <cstddef>
#include <string_view>

namespace cp866_detail {

// constexpr rather than consteval so that tests can convert texts made at run
// time with the same table; in a literal a missing character is a compile error.
constexpr int fromUnicode(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0x410 && c <= 0x43F) return static_cast<int>(c - 0x410 + 0x80);
    if (c >= 0x440 && c <= 0x44F) return static_cast<int>(c - 0x440 + 0xE0);
    switch (c) {
        case 0x401: return 0xF0;   // Ё
        case 0x451: return 0xF1;   // ё
        case 0x2591: return 0xB0;  // ░
        case 0x2592: return 0xB1;  // ▒
        case 0x2593: return 0xB2;  // ▓
        case 0x2502: return 0xB3;  // │
        case 0x2500: return 0xC4;  // ─
        case 0x2116: return 0xFC;  // №
        default: throw "character has no code page 866 byte";
    }
}

// The code page 866 byte of the UTF-8 character at utf8[i]; i moves past it.
constexpr char nextByte(std::string_view utf8, std::size_t& i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
    const unsigned char b = at(0);
    char32_t c;
    if (b < 0x80) {
        c = b;
        i += 1;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
        c = (b & 0x1Fu) << 6 | (at(1) & 0x3Fu);
        i += 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
        c = (b & 0x0Fu) << 12 | (at(1) & 0x3Fu) << 6 | (at(2) & 0x3Fu);
        i += 3;
    } else {
        throw "character has no code page 866 byte";
    }
    return static_cast<char>(fromUnicode(c));
}

}  // namespace cp866_detail

template <std::size_t N>
struct Cp866Literal {
    char chars[N]{};
    std::size_t size = 0;

    consteval Cp866Literal(const char (&utf8)[N]) {  // NOLINT: literal operator template
        const std::string_view text(utf8, N - 1);
        for (std::size_t i = 0; i < text.size();) chars[size++] = cp866_detail::nextByte(text, i);
    }
};

template <Cp866Literal literal>
constexpr std::string_view operator""_cp866() {
    return {literal.chars, literal.size};
}
