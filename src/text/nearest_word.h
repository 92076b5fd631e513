// The known word a mistyped one was most likely meant to be, for «может быть, …?».
#pragma once

#include <span>
#include <string>
#include <string_view>

// The number of single-character insertions, deletions, substitutions and swaps of
// neighbours that turn a into b (bytes).
std::size_t editDistance(std::string_view a, std::string_view b);

// The word of known nearest to typed, when it is close enough to be what was meant:
// at most two edits, and fewer than half its length (so "x" suggests nothing). The
// first of equally near words; empty when none is close or typed is itself known.
std::string_view nearestWord(std::string_view typed, std::span<const std::string_view> known);
