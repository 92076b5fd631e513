// Code page 866 texts written readably in the (UTF-8) source: "Номинал"_cp866 is
// converted while compiling, and a character without a code page 866 byte is a
// compile error. Covers every character of the code page.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/cp866.h"

namespace cp866_detail {

// constexpr rather than consteval so that tests can convert texts made at run
// time with the same table; in a literal a missing character is a compile error.
constexpr int fromUnicode(char32_t c) {
    const int byte = unicodeToCp866(c);
    if (byte < 0) throw "character has no code page 866 byte";
    return byte;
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

    constexpr explicit Cp866Literal(const char (&utf8)[N]) {
        const std::string_view text(utf8, N - 1);
        for (std::size_t i = 0; i < text.size();) chars[size++] = cp866_detail::nextByte(text, i);
    }
};

namespace cp866_detail {

// The bytes of one literal, converted once. The literal arrives as a pack of
// characters, not as one class-type template argument: clang 14 crashes printing
// such an argument in its notes.
template <char... utf8>
constexpr Cp866Literal<sizeof...(utf8) + 1> convert() {
    constexpr char text[] = {utf8..., '\0'};
    return Cp866Literal<sizeof...(utf8) + 1>(text);
}

template <char... utf8>
struct Converted {
    static constexpr auto value = convert<utf8...>();
};

}  // namespace cp866_detail

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename Char, Char... utf8>
constexpr std::string_view operator""_cp866() {
    using Bytes = cp866_detail::Converted<utf8...>;
    return {Bytes::value.chars, Bytes::value.size};
}
#pragma GCC diagnostic pop
