// partbase find on a small inventory: which records each query returns, the order,
// the table and its summary, the machine forms and the exit codes.
#include "cli/find_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/file_contents.h"
#include "support/find_inventory.h"
#include "support/scratch_folder.h"

namespace {

class FindCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(database(), std::ios::binary) << databaseImage(FindParts);
        original_ = readFile(database());
    }

    std::string database() const { return folder_.file("partbase.dat"); }

    CliRun run(std::vector<std::string> args) {
        args.insert(args.begin(), "find");
        args.insert(args.end(), {"--db", database()});
        return runPartbase(args);
    }

    // The record numbers of a --tsv answer, in its order.
    static std::vector<int> numbers(const std::string& tsv) {
        std::vector<int> found;
        std::istringstream lines(tsv);
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) found.push_back(std::stoi(line));
        return found;
    }

    ScratchFolder folder_;
    std::string original_;
};

TEST_F(FindCommandTest, EachQueryReturnsItsRecords) {
    using namespace found;
    struct Case {
        std::vector<std::string> words;
        std::vector<int> records;
    };
    const Case cases[] = {
        // One value however it is spelt; not the capacitor marked 4,7к.
        {{"4,7к"}, {r4k7, r4k7Latin}},
        {{"4к7"}, {r4k7, r4k7Latin}},
        {{"4.7k"}, {r4k7, r4k7Latin}},
        {{"4K7"}, {r4k7, r4k7Latin}},
        {{"4700"}, {r4k7, r4k7Latin}},
        {{"4,7 кОм"}, {r4k7, r4k7Latin}},
        {{"4,7", "кОм"}, {r4k7, r4k7Latin}},
        {{"4700ohm"}, {r4k7, r4k7Latin}},
        {{"100н"}, {c100n, c100nAsMicro}},
        {{"0,1мкф"}, {c100n, c100nAsMicro}},
        {{"100nF"}, {c100n, c100nAsMicro}},
        {{"0.1u"}, {c100n, c100nAsMicro}},
        {{"4n7"}, {c4n7}},
        {{"10uH"}, {choke}},
        // Ranges in the value's own class.
        {{">=100н"}, {c100n, c100nAsMicro, c1u}},
        {{"<=1мк"}, {c100n, c100nAsMicro, c1u, c4n7}},
        {{">=100н", "<=1мк"}, {c100n, c100nAsMicro, c1u}},
        {{">", "100n"}, {c1u}},
        {{"<100н"}, {c4n7}},
        {{">=220к"}, {r220k, r250k}},
        {{"~220к"}, {r220k, r200k}},
        {{"~4,5к"}, {r4k7, r4k7Latin, r4k3}},
        // Kind words: a name's word, a reference prefix, Cyrillic look-alikes alike.
        {{"резистор"}, {r4k7, r4k7Latin, r4k3, r220k, r200k, r250k}},
        {{"R"}, {r4k7, r4k7Latin, r4k3, r220k, r200k, r250k}},
        {{"конденсаторы"}, {c100n, c100nAsMicro, c1u, c4n7, c4k7}},
        {{"С"}, {c100n, c100nAsMicro, c1u, c4n7, c4k7}},
        {{"VT"}, {kt315, kt315Latin}},
        {{"конденсатор", "<=10н"}, {c4n7}},
        // Text in any field, case and look-alikes folded.
        {{"млт"}, {r4k7, r4k3}},
        {{"A1"}, {r4k7, r4k3}},
        {{"резистор", "а1"}, {r4k7, r4k3}},
        {{"ЗАПАСА"}, {kt315Latin}},
        {{"к10-17"}, {c100nAsMicro}},
        {{"\"усилителя\""}, {r200k}},
        // Soviet type names in either alphabet.
        {{"KT315B"}, {kt315, kt315Latin}},
        {{"кт315б"}, {kt315, kt315Latin}},
        {{"КТ315"}, {kt315, kt315Latin}},
        {{"K155LA3"}, {k155la3}},
        // A bare number is also part of a type name, but not of a longer number.
        {{"555"}, {ne555}},
        {{"315"}, {kt315, kt315Latin}},
        // Only what is in stock.
        {{"--in-stock", "4,7к"}, {r4k7}},
        {{"--in-stock", "VT"}, {kt315}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.words;
        args.push_back("--tsv");
        const CliRun result = run(args);
        std::string query;
        for (const std::string& word : c.words) query += word + " ";
        EXPECT_EQ(result.code, 0) << query << result.err;
        EXPECT_EQ(result.err, "") << query;
        std::vector<int> got = numbers(result.out);
        std::vector<int> wanted = c.records;
        std::sort(got.begin(), got.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(got, wanted) << query;
    }
    EXPECT_EQ(readFile(database()), original_);
}

TEST_F(FindCommandTest, NoHitEndsWithOneAndSaysSo) {
    const std::vector<std::string> misses[] = {
        {"zzz"}, {"4,7к", "конденсатор"}, {"--in-stock", "KT315B", "запас"}, {"~1мгн"}, {"470к"}, {"20"}, {"47"}};
    for (const auto& words : misses) {
        const CliRun result = run(words);
        EXPECT_EQ(result.code, 1) << words.front();
        EXPECT_EQ(result.err, "") << words.front();
    }
    EXPECT_EQ(run({"zzz"}).out, "Ничего не найдено (просмотрено 16 записей).\n");
    // After "--" a word that looks like an option is a word of the query.
    const CliRun afterMark = runPartbase({"find", "--db", database(), "--tsv", "--", "--in-stock"});
    EXPECT_EQ(afterMark.code, 1) << afterMark.err;
    EXPECT_EQ(afterMark.err, "");
    EXPECT_EQ(run({"zzz", "--json"}).out, "[]\n");
    EXPECT_EQ(run({"zzz", "--csv"}).out, "number,name,nominal,brand,quantity,box,comment\r\n");
}

TEST_F(FindCommandTest, TableSortedByKindAndValueWithTheSummary) {
    const CliRun result = run({"<=1мк"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out,
              " №  Название            Номинал  Марка  Кол-во  Ящик  Примечание\n"
              "10  конденсатор         4,7нф                6\n"
              " 7  конденсатор         100нф               40  C1\n"
              " 8  Конденсатор К10-17  0,1мкф               5  C2\n"
              " 9  конденсатор         1мкф                10  C3\n"
              "Найдено: 4 записи из 16, всего 61 шт.\n");
    EXPECT_EQ(numbers(run({"A1", "--tsv"}).out), (std::vector<int>{found::r4k3, found::r4k7}));
    EXPECT_EQ(numbers(run({"--tsv", "10"}).out), (std::vector<int>{found::c100nAsMicro, found::choke}));
    EXPECT_EQ(numbers(run({"--tsv", "запас"}).out), (std::vector<int>{found::kt315Latin}));
}

TEST_F(FindCommandTest, BadUsageEndsWithTwo) {
    const std::vector<std::string> bad[] = {{">=abc"}, {"~"}, {"--tsv", "--json", "R"}, {"--fromat", "R"}, {}};
    for (const auto& words : bad) {
        const CliRun result = run(words);
        EXPECT_EQ(result.code, 2) << (words.empty() ? "" : words.front());
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("partbase find: ошибка: "), std::string::npos) << result.err;
    }
    EXPECT_EQ(run({">=abc"}).err,
              "partbase find: ошибка: «>=abc»: сравнивать можно только номинал (например >=100н, <=1мк, ~220к)\n");
    // An answer that did not get out (a full disk, a closed pipe) is no success.
    const CliRun unseen = runPartbase({"find", "R", "--db", database()}, "", false, true);
    EXPECT_EQ(unseen.code, 2);
    EXPECT_EQ(unseen.err, "partbase find: ошибка: не удалось записать в стандартный вывод\n");
    const CliRun missing = runPartbase({"find", "R", "--db", folder_.file("no.dat")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("no.dat"), std::string::npos) << missing.err;
}

}  // namespace
