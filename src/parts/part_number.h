// Part numbers as people write them: in Cyrillic or in its Latin spelling
// (КТ315Б, KT315B), with or without the maker's prefix (SN74HC00, 74HC00) and the
// package letters (LM358N, LM358). The same spelling is the same part; a prefix or
// a package on one side only is probably the same part, for the builder to confirm.
#pragma once

#include <cstddef>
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

// The part of a part number a near match keeps: from its first digit to its last
// ("74hc00" of "sn74hc00n"); empty without a digit.
std::string_view numberBody(std::string_view word);

// The words of text (Latin spelling) that may be part numbers: runs of letters and
// digits holding a digit. Two numbers can match only where their bodies are equal.
template <typename OnWord>
void forEachNumberWord(std::string_view text, OnWord onWord);

// Whether number is of letters and digits alone, so that it is a word of its own.
bool isPlainNumber(std::string_view number);

inline bool isNumberLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

template <typename OnWord>
void forEachNumberWord(std::string_view text, OnWord onWord) {
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && !isNumberLetterOrDigit(text[at])) ++at;
        std::size_t end = at;
        bool digit = false;
        for (; end < text.size() && isNumberLetterOrDigit(text[end]); ++end)
            digit |= text[end] >= '0' && text[end] <= '9';
        if (digit) onWord(text.substr(at, end - at));
        at = end;
    }
}
