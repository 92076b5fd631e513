// Lower-casing in code page 866: Latin A-Z, Cyrillic А-П and Р-Я; Ё (0xF0) and the
// other bytes are left as they are. Every case-insensitive comparison uses it.
#pragma once

#include <string_view>

#include "text/short_string.h"

// The folded copy of text, byte for byte, at the same length (cut to 255).
Text foldCase(std::string_view text);

// Only the capitals with a lower-case partner in the two main Cyrillic blocks and the
// Latin capitals move; Ё and the 0xF2-0xF7 letters stay, so Ё and ё remain different.
constexpr unsigned char foldCaseByte(unsigned char byte) {
    if (byte >= 0x41 && byte <= 0x5A) return static_cast<unsigned char>(byte + 0x20);  // A-Z
    if (byte >= 0x80 && byte <= 0x8F) return static_cast<unsigned char>(byte + 0x20);  // А-П
    if (byte >= 0x90 && byte <= 0x9F) return static_cast<unsigned char>(byte + 0x50);  // Р-Я
    return byte;
}

// The lower-case letters foldCase produces: Latin a-z, Cyrillic а-п and р-я; ё and
// every other byte are no letters here.
constexpr bool isFoldedLetter(unsigned char byte) {
    return (byte >= 0x61 && byte <= 0x7A) || (byte >= 0xA0 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xEF);
}
