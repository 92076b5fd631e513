// Expected screen contents written readably in the tests: UTF-8 literals turned
// into code page 866 (ASCII, Cyrillic with Ё and ё, the bar and the two shades the
// table draws), rows padded to 80 columns, attribute rows built from runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

inline char cp866Byte(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    if (c >= 0x410 && c <= 0x43F) return static_cast<char>(c - 0x410 + 0x80);
    if (c >= 0x440 && c <= 0x44F) return static_cast<char>(c - 0x440 + 0xE0);
    switch (c) {
        case 0x401: return '\xF0';   // Ё
        case 0x451: return '\xF1';   // ё
        case 0x2591: return '\xB0';  // ░
        case 0x2593: return '\xB2';  // ▓
        case 0x2502: return '\xB3';  // │
        default: throw std::invalid_argument("no code page 866 byte in the test table");
    }
}

inline std::string cp866(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        std::size_t n = 1;
        if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            n = 3;
        }
        for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += cp866Byte(c);
        i += n;
    }
    return out;
}

// A whole screen row: the text followed by spaces up to column 80.
inline std::string screenRow(std::string_view utf8) {
    std::string row = cp866(utf8);
    row.resize(80, ' ');
    return row;
}

// The 80 attributes of a row from runs of {count, attribute}.
inline std::string attributeRow(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    std::string row;
    for (const auto& [count, attr] : runs) row.append(static_cast<std::size_t>(count), static_cast<char>(attr));
    if (row.size() != 80) throw std::invalid_argument("attribute runs must cover 80 columns");
    return row;
}
