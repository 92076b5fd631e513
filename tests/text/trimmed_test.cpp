// Trimming: blanks go from the ends, never from inside, and only the blanks asked for.
#include "text/trimmed.h"

#include <gtest/gtest.h>

#include "text/cp866_literal.h"

namespace {

TEST(Trimmed, TakesTheBlanksOffBothEndsOnly) {
    const struct {
        std::string_view text;
        std::string_view blanks;
        std::string_view expected;
    } cases[] = {
        {"  Резистор  МЛТ ", " ", "Резистор  МЛТ"},
        {"   ", " ", ""},
        {"", " ", ""},
        {"x", " ", "x"},
        {"\t 4,7к\t", " ", "\t 4,7к\t"},
        {"\t 4,7к\t", " \t", "4,7к"},
        {" Диод "_cp866, " ", "Диод"_cp866},
    };
    for (const auto& c : cases) EXPECT_EQ(trimmed(c.text, c.blanks), c.expected) << c.text;
    static_assert(trimmed("  a b ") == "a b");
}

}  // namespace
