// UTF-8 through utfcpp: find_invalid locates the first malformed sequence (overlong
// forms, surrogates and cut sequences included), and a text found valid is walked
// with the unchecked iterator.
#include "text/utf8_text.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "text/cp866.h"

namespace {

struct Utf8Glyph {
    char bytes[3];
    std::uint8_t size;
};

// The UTF-8 form of every byte's glyph, worked out while compiling (all lie in the
// Basic Multilingual Plane: three bytes at most).
constexpr Utf8Glyph utf8Form(char32_t ch) {
    if (ch < 0x80) return {{static_cast<char>(ch), 0, 0}, 1};
    if (ch < 0x800) return {{static_cast<char>(0xC0 | ch >> 6), static_cast<char>(0x80 | (ch & 0x3F)), 0}, 2};
    return {{static_cast<char>(0xE0 | ch >> 12), static_cast<char>(0x80 | (ch >> 6 & 0x3F)),
             static_cast<char>(0x80 | (ch & 0x3F))},
            3};
}

constexpr auto Utf8Glyphs = [] {
    std::array<Utf8Glyph, 256> glyphs{};
    for (int b = 0; b < 256; ++b)
        glyphs[static_cast<std::size_t>(b)] = utf8Form(cp866ToUnicode(static_cast<std::uint8_t>(b)));
    return glyphs;
}();

constexpr Utf8Glyph utf8NulSymbol = utf8Form(nulSymbol);

}  // namespace

std::string cp866ToUtf8(std::string_view cp866, NulByte nul) {
    std::string out;
    out.resize(cp866.size() * 3);
    std::size_t n = 0;
    for (const char c : cp866) {
        const auto byte = static_cast<std::uint8_t>(c);
        const Utf8Glyph& g = byte == 0 && nul == NulByte::symbol ? utf8NulSymbol : Utf8Glyphs[byte];
        for (std::uint8_t k = 0; k < g.size; ++k) out[n++] = g.bytes[k];
    }
    out.resize(n);
    return out;
}

void appendUtf8(std::string& out, char32_t ch) {
    utf8::unchecked::append(static_cast<std::uint32_t>(ch), std::back_inserter(out));
}

Cp866Text utf8ToCp866(std::string_view utf8) {
    Cp866Text result;
    const char* const begin = utf8.data();
    const char* const end = begin + utf8.size();
    const char* const invalid = utf8::find_invalid(begin, end);
    result.bytes.reserve(utf8.size());
    std::size_t character = 0;
    for (const char* it = begin; it != invalid;) {
        const char* const start = it;
        ++character;
        const char32_t ch = utf8::unchecked::next(it);
        const int byte = ch == nulSymbol ? 0 : unicodeToCp866(ch);
        if (byte < 0) {
            result.fault = TextFault::notInCodePage;
            result.offset = static_cast<std::size_t>(start - begin);
            result.character = character;
            result.codePoint = ch;
            return result;
        }
        result.bytes.push_back(static_cast<char>(byte));
    }
    if (invalid != end) {
        result.fault = TextFault::invalidUtf8;
        result.offset = static_cast<std::size_t>(invalid - begin);
        result.character = character + 1;
    }
    return result;
}

// Counting lead bytes stays within the text even where a lead byte promises more
// bytes than there are.
std::size_t utf8Length(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !isUtf8Continuation(c); }));
}

std::string cutUtf8(std::string_view utf8, std::size_t width) {
    if (utf8Length(utf8) <= width) return std::string(utf8);
    std::string out;
    std::size_t characters = 0;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        if (!isUtf8Continuation(utf8[k]) && ++characters == width) break;
        out += utf8[k];
    }
    return out + "\u2026";
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
    return out;
}
