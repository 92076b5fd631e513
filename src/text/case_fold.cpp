// Case folding of whole texts in code page 866.
#include "text/case_fold.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

Text foldCase(std::string_view text) {
    Text folded;
    // The cut keeps the loop inside chars and lets the length fit its single byte; an empty text
    // gives length 0.
    const std::size_t length = std::min(text.size(), Text::capacity());
    for (std::size_t k = 0; k < length; ++k) {
        folded.chars[k] = static_cast<char>(foldCaseByte(static_cast<unsigned char>(text[k])));
    }
    folded.length = static_cast<std::uint8_t>(length);
    return folded;
}
