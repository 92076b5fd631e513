// Names and values in messages stand in the quotes Russian text uses.
#pragma once

#include <string>
#include <string_view>

// text in quotes: «text».
inline std::string inQuotes(std::string_view text) { return "«" + std::string(text) + "»"; }
