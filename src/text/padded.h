// Columns of text on the screen: every character of our texts takes one column
// (the code page 866 glyphs and UTF-8 Cyrillic alike), so a UTF-8 text is padded
// by its characters, not its bytes.
#pragma once

#include <string>

#include "text/utf8_text.h"

// text with blanks after it (or before it, right) up to width columns; a longer
// text as it is.
inline std::string padded(std::string text, std::size_t width, bool right = false) {
    const std::size_t length = utf8Length(text);
    if (length >= width) return text;
    const std::string blanks(width - length, ' ');
    return right ? blanks + text : text + blanks;
}
