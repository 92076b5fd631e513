// Expected screen contents written readably in the tests: UTF-8 texts turned into
// code page 866, rows padded to 80 columns, attribute rows built from runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "text/cp866_literal.h"

// The same conversion as the _cp866 literals, for texts put together at run time.
inline std::string cp866(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) out += cp866_detail::nextByte(utf8, i);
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
