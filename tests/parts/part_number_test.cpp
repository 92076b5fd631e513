// Part numbers compared as people write them.
#include "parts/part_number.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parts/latin_spelling.h"
#include "text/cp866_literal.h"

namespace {

constexpr NumberMatch exact = NumberMatch::exact;
constexpr NumberMatch near = NumberMatch::near;
constexpr NumberMatch none = NumberMatch::none;

struct NumberCase {
    std::string_view text;    // code page 866, as a record holds it
    std::string_view number;  // code page 866, as a bill spells it
    NumberMatch match;
};

const NumberCase NumberCases[] = {
    {"транзистор КТ315Б"_cp866, "KT315B", exact},
    {"транзистор КТ315Б"_cp866, "KT315Б"_cp866, exact},
    {"КР142ЕН5А"_cp866, "KR142EN5A", exact},
    {"NE555, LM358", "lm358", exact},
    {"AMS1117-3.3", "AMS1117-3.3", exact},
    // A grade is another part; a look-alike В is spelt V.
    {"КТ315А"_cp866, "KT315B", none},
    {"КТ315В"_cp866, "KT315B", none},
    {"КТ3150"_cp866, "КТ315"_cp866, none},
    {"2КТ315"_cp866, "КТ315"_cp866, none},
    // A maker prefix where the other begins with a digit, a package the other lacks.
    {"SN74HC00N", "74HC00", near},
    {"74HC00", "SN74HC00N", near},
    {"LM358N", "LM358", near},
    {"LM358", "LM358N", near},
    {"КТ315Б"_cp866, "КТ315"_cp866, near},
    {"NE555P", "ne555", near},
    {"Стабилизатор L7805CV"_cp866, "7805", near},
    {"MC7805", "7805", near},
    // Letters are no maker prefix where both begin with letters, and two packages differ.
    {"NE358", "LM358", none},
    {"LM358DR", "LM358N", none},
    {"КР142ЕН5А"_cp866, "7805", none},
    {"1N4148", "1n414", none},
    {"1N4148", "", none},
};

TEST(PartNumber, ExactNearOrNone) {
    for (const NumberCase& c : NumberCases) {
        EXPECT_EQ(matchPartNumber(latinSpelling(c.text), latinSpelling(c.number)), c.match)
            << c.text << " / " << c.number;
    }
}

}  // namespace
