// How find reads the words of a query: as a value (compared or not), a kind or a text.
#include "find/part_query.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/builder_inventory.h"
#include "text/cp866_literal.h"

namespace {

using Meaning = QueryWord::Meaning;

TEST(PartQuery, EachWordIsReadAsAValueAKindOrAText) {
    struct Case {
        std::string word;
        Meaning meaning;
        ValueComparison comparison;
    };
    const Case cases[] = {
        {"4k7", Meaning::value, ValueComparison::equal},     {"4R7", Meaning::value, ValueComparison::equal},
        {"0,1мкФ", Meaning::value, ValueComparison::equal},  {"4,7µF", Meaning::value, ValueComparison::equal},
        {"10 кОм", Meaning::value, ValueComparison::equal},  {">=100н", Meaning::value, ValueComparison::atLeast},
        {"<=1мк", Meaning::value, ValueComparison::atMost},  {">1k", Meaning::value, ValueComparison::above},
        {"<1k", Meaning::value, ValueComparison::below},     {"~220к", Meaning::value, ValueComparison::near},
        {"резистор", Meaning::kind, ValueComparison::equal}, {"Конденсаторы", Meaning::kind, ValueComparison::equal},
        {"vt", Meaning::kind, ValueComparison::equal},       {"LED", Meaning::kind, ValueComparison::equal},
        {"1N4148", Meaning::text, ValueComparison::equal},   {"КТ315Б", Meaning::text, ValueComparison::equal},
        {"К10-17", Meaning::text, ValueComparison::equal},   {"A1", Meaning::text, ValueComparison::equal},
        {"22uF/25V", Meaning::text, ValueComparison::equal}, {"RV1", Meaning::text, ValueComparison::equal},
    };
    for (const Case& c : cases) {
        const QueryReading reading = readPartQuery({c.word}, false);
        ASSERT_EQ(reading.problem, "") << c.word;
        ASSERT_EQ(reading.query.words.size(), 1u) << c.word;
        EXPECT_EQ(reading.query.words[0].meaning, c.meaning) << c.word;
        EXPECT_EQ(reading.query.words[0].comparison, c.comparison) << c.word;
    }
}

TEST(PartQuery, ANumberAndItsUnitTypedApartAreOneValue) {
    const QueryReading apart = readPartQuery({"10", "кОм", "МЛТ"}, false);
    ASSERT_EQ(apart.query.words.size(), 2u);
    EXPECT_EQ(apart.query.words[0].value.unitClass, resistanceClass);
    EXPECT_FLOAT_EQ(apart.query.words[0].value.value, 10000.0f);
    EXPECT_EQ(apart.query.words[1].meaning, Meaning::text);
    EXPECT_EQ(readPartQuery({"10", "R"}, false).query.words.size(), 2u);
    const QueryReading sign = readPartQuery({">=", "100n"}, false);
    ASSERT_EQ(sign.query.words.size(), 1u);
    EXPECT_EQ(sign.query.words[0].comparison, ValueComparison::atLeast);
    EXPECT_EQ(sign.query.words[0].value.unitClass, capacitanceClass);
    // A bare number is ohms and is also looked for as text.
    const QueryReading bare = readPartQuery({"555"}, false);
    EXPECT_TRUE(bare.query.words[0].alsoText);
    EXPECT_EQ(bare.query.words[0].value.unitClass, resistanceClass);
}

TEST(PartQuery, OnlyAValueCanBeCompared) {
    for (const std::string word : {">=abc", "~", "<КТ315", ">="}) {
        EXPECT_NE(readPartQuery({word}, false).problem, "") << word;
    }
    EXPECT_NE(readPartQuery({" "}, false).problem, "");
    // A character no record can hold: the code page has no byte for it, or it is no UTF-8.
    EXPECT_EQ(readPartQuery({"R", "\U0001F600"}, false).problem,
              "«\U0001F600»: в базе такого знака быть не может (нет в кодировке 866)");
    EXPECT_NE(readPartQuery({"4k7\xff"}, false).problem, "");
    EXPECT_EQ(readPartQuery({"4,7µF"}, false).problem, "");
}

// The kinds a builder keeps apart are kinds of find too: by prefix, by word and by
// the shortened names, with the values their kinds carry.
TEST(PartQuery, FindsTheKindsABuilderKeepsApart) {
    const std::unique_ptr<PartTable> table = builderTable();
    const struct {
        std::vector<std::string> words;
        std::vector<int> records;
    } cases[] = {
        {{"резистор"}, {drawer::r1k, drawer::r4k7, drawer::r10k}},
        {{"RV"}, {drawer::trimmer1k, drawer::trimmer4k7, drawer::trimmer10k}},
        {{"подстроечник", "10к"}, {drawer::trimmer10k}},
        {{"TH"}, {drawer::thermistor10k}},
        {{"RN"}, {drawer::network10k}},
        {{"конденсатор", "100мк"}, {drawer::electrolytic100u}},
        {{"CT"}, {drawer::trimmerCap20p}},
        {{"динамик"}, {drawer::speaker8}},
        {{"8ом"}, {drawer::speaker8}},
        // A value alone finds it under every kind that carries such values.
        {{"10к"}, {drawer::r10k, drawer::trimmer10k, drawer::thermistor10k, drawer::network10k}},
        {{"VT"}, {drawer::kt361b, drawer::kt315b, drawer::kt315a}},
    };
    for (const auto& c : cases) {
        const QueryReading reading = readPartQuery(c.words, false);
        ASSERT_EQ(reading.problem, "") << c.words[0];
        EXPECT_EQ(findParts(*table, reading.query), c.records) << c.words[0];
    }
}

}  // namespace
