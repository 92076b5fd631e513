// Part numbers as people write them: in Cyrillic or in its Latin spelling
// (КТ315Б, KT315B), with or without the maker's prefix (SN74HC00, 74HC00) and the
// package letters (LM358N, LM358). The same spelling is the same part; a prefix or
// a package on one side only is probably the same part, for the builder to confirm.
#pragma once

#include <cstdint>
#include <string_view>

enum class NumberMatch : std::uint8_t { none, near, exact };

// How text (a record's fields in their Latin spelling, see latinSpelling) holds
// number (a part number's Latin spelling): exactly, as a word of its own; near, as
// a word that differs from it only by leading letters where the other begins with
// a digit (SN74HC00N for 74HC00N, L7805CV for 7805) and by one group of letters
// after the last digit that the other lacks (LM358N for LM358); or not at all.
// Analogues and other grades (KT315A for KT315B) are no match.
NumberMatch matchPartNumber(std::string_view text, std::string_view number);
