// The three Russian forms of a noun after a number.
#include "text/plural.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A last pair of 11 to 14 takes the third form whatever its last digit. Otherwise 1 takes the
// first form, 2 to 4 the second and the rest the third.
TEST(Plural, TheLastTwoDigitsChooseTheForm) {
    struct Case {
        long long count;
        std::string_view record;
        std::string_view character;
    };
    // 101 ends in 01 and gives запись, but 111 ends in 11 and gives записей. The sign is ignored.
    // LLONG_MIN ends in 08; its absolute value doesn't fit a long long, so negating the count
    // first would overflow.
    const Case cases[] = {
        {0, "записей", "знаков"},         {1, "запись", "знак"},      {2, "записи", "знака"},
        {4, "записи", "знака"},           {5, "записей", "знаков"},   {10, "записей", "знаков"},
        {11, "записей", "знаков"},        {12, "записей", "знаков"},  {14, "записей", "знаков"},
        {15, "записей", "знаков"},        {20, "записей", "знаков"},  {21, "запись", "знак"},
        {22, "записи", "знака"},          {25, "записей", "знаков"},  {101, "запись", "знак"},
        {111, "записей", "знаков"},       {112, "записей", "знаков"}, {1001, "запись", "знак"},
        {9999, "записей", "знаков"},      {-1, "запись", "знак"},     {-12, "записей", "знаков"},
        {LLONG_MIN, "записей", "знаков"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nounForm(c.count, nouns::record), c.record) << c.count;
        EXPECT_EQ(nounForm(c.count, nouns::character), c.character) << c.count;
    }
}

TEST(Plural, CountOfPutsTheNumberBeforeTheNoun) {
    // 21 follows its last digit, while 13 falls in the exception for the teens.
    EXPECT_EQ(countOf(21, nouns::character), "21 знак");
    EXPECT_EQ(countOf(3, nouns::record), "3 записи");
    EXPECT_EQ(countOf(13, nouns::piece), "13 штук");
}

}  // namespace
