// Russian nouns after a number take one of three forms: 1 запись, 2 записи,
// 5 записей; 21 запись, 22 записи, but 11-14 записей.
#pragma once

#include <string>
#include <string_view>

struct NounForms {
    std::string_view one;   // 1, 21, 101
    std::string_view few;   // 2-4, 22-24
    std::string_view many;  // 0, 5-20, 25-30, 11-14, 111
};

// The form of noun that goes with count.
std::string_view nounForm(long long count, const NounForms& noun);

// count and its noun: "5 записей".
std::string countOf(long long count, const NounForms& noun);

namespace nouns {
constexpr NounForms record{"запись", "записи", "записей"};
constexpr NounForms character{"знак", "знака", "знаков"};
constexpr NounForms piece{"штука", "штуки", "штук"};
constexpr NounForms line{"строка", "строки", "строк"};
}  // namespace nouns
