// Case folding in code page 866. Only the capitals with a lower-case partner in the
// two main Cyrillic blocks and the Latin capitals move; Ё and the 0xF2-0xF7 letters
// stay, so Ё and ё remain different texts.
#include "text/case_fold.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

unsigned char foldCaseByte(unsigned char byte) {
    if (byte >= 0x41 && byte <= 0x5A) return static_cast<unsigned char>(byte + 0x20);  // A-Z
    if (byte >= 0x80 && byte <= 0x8F) return static_cast<unsigned char>(byte + 0x20);  // А-П
    if (byte >= 0x90 && byte <= 0x9F) return static_cast<unsigned char>(byte + 0x50);  // Р-Я
    return byte;
}

Text foldCase(std::string_view text) {
    Text folded;
    const std::size_t length = std::min(text.size(), Text::capacity());
    for (std::size_t k = 0; k < length; ++k) {
        folded.chars[k] = static_cast<char>(foldCaseByte(static_cast<unsigned char>(text[k])));
    }
    folded.length = static_cast<std::uint8_t>(length);
    return folded;
}
