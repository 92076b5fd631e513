// The encodings an import file may come in besides UTF-8: what Excel's plain CSV
// writes on a Russian Windows (Windows-1251), DOS (CP866) and older Unix (KOI8-R)
// text. Converted by the C library's iconv.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class TextEncoding { utf8, cp1251, cp866, koi8r };

// By the name --encoding takes: utf-8, cp1251, cp866, koi8-r (any case).
std::optional<TextEncoding> encodingNamed(std::string_view name);
// The name --encoding takes for it, and the name a person knows it by.
std::string_view encodingOption(TextEncoding encoding);
std::string_view encodingTitle(TextEncoding encoding);

struct DecodedText {
    std::string utf8;
    // Where the first byte the encoding has no character for is; npos when none is.
    std::size_t faultOffset = std::string_view::npos;

    bool ok() const { return faultOffset == std::string_view::npos; }
};

// The text in UTF-8; UTF-8 itself is taken as it is.
DecodedText decodeText(std::string_view bytes, TextEncoding from);

// The single-byte Cyrillic encoding the bytes of a text that is no UTF-8 read best
// in (the one that makes the most of the most frequent Russian letters); nothing
// when none of them makes Russian of it.
std::optional<TextEncoding> likelyEncoding(std::string_view bytes);

// What to do with a file that is no UTF-8, naming its likely encoding where its
// bytes tell it: "похоже, это Windows-1251: прочтите его с --encoding cp1251 или ...".
std::string notUtf8Remedy(std::string_view bytes);
