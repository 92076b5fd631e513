// A text without the blanks at either end, for code page 866 and UTF-8 alike (a
// blank is one byte in both).
#pragma once

#include <string_view>

constexpr std::string_view trimmed(std::string_view text, std::string_view blanks = " ") {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
