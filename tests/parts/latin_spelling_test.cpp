// The Latin spellings of Soviet type names.
#include "parts/latin_spelling.h"

#include <gtest/gtest.h>

#include "text/cp866_literal.h"

namespace {

// Letters are spelled by sound in lower case: Ж becomes zh, and В becomes v although it looks like
// B. Ё gives e and the hard sign disappears, so подъём is podem. Latin text is only lowered.
TEST(LatinSpelling, SovietTypeNamesAsCataloguesWriteThem) {
    struct Case {
        std::string_view text;
        std::string_view latin;
    };
    const Case cases[] = {
        {"КТ315Б"_cp866, "kt315b"}, {"К155ЛА3"_cp866, "k155la3"}, {"КР580ВМ80А"_cp866, "kr580vm80a"},
        {"КС147А"_cp866, "ks147a"}, {"КТ315Ж"_cp866, "kt315zh"},  {"КТ3102Ё"_cp866, "kt3102e"},
        {"KT315B", "kt315b"},       {"1N4148", "1n4148"},         {"Д814Ё"_cp866, "d814e"},
        {"подъём"_cp866, "podem"},  {"КУ202Н"_cp866, "ku202n"},   {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(latinSpelling(c.text), c.latin) << c.latin;
}

}  // namespace
