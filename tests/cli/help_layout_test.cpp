// Every subcommand's help as it stands on the screen: the descriptions of one help
// start in one column, counted in characters, Cyrillic placeholders included, and
// the placeholders are Russian.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "support/cli_run.h"
#include "text/utf8_text.h"

namespace {

// The column (from 0, in characters) where the description of an option line starts,
// after its name and at least two blanks; -1 for a line with none.
long descriptionColumn(const std::string& line) {
    if (!line.starts_with("  ") || line.size() < 3 || line[2] == ' ') return -1;
    const std::size_t gap = line.find("  ", 2);
    if (gap == std::string::npos) return -1;
    const std::size_t start = line.find_first_not_of(' ', gap);
    if (start == std::string::npos) return -1;
    return static_cast<long>(utf8Length(line.substr(0, start)));
}

// Lines that only continue a description: blanks up to it.
long continuationColumn(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start == std::string::npos || start <= 2 ? -1 : static_cast<long>(start);
}

TEST(HelpLayout, DescriptionsLineUpByCharactersInEveryHelp) {
    for (const Subcommand& s : subcommandTable()) {
        const CliRun run = runPartbase({std::string(s.name), "--help"});
        ASSERT_EQ(run.code, 0) << s.name;
        std::istringstream lines(run.out);
        std::string line;
        std::vector<long> columns;
        bool options = false;
        while (std::getline(lines, line)) {
            if (line.ends_with(":") && !line.starts_with(" ")) options = true;  // a group's heading
            if (!options) continue;
            if (const long column = descriptionColumn(line); column >= 0) columns.push_back(column);
            if (const long column = continuationColumn(line); column >= 0) columns.push_back(column);
        }
        ASSERT_FALSE(columns.empty()) << s.name << "\n" << run.out;
        for (const long column : columns) EXPECT_EQ(column, columns.front()) << s.name << "\n" << run.out;
    }
}

TEST(HelpLayout, PlaceholdersAreRussian) {
    for (const Subcommand& s : subcommandTable()) {
        const CliRun run = runPartbase({std::string(s.name), "--help"});
        for (const std::string_view english : {"FILE", "DATABASE", "FOLDER", "TEXT", "QUERY"})
            EXPECT_EQ(run.out.find(english), std::string::npos) << s.name << ": " << english << "\n" << run.out;
    }
    EXPECT_NE(runPartbase({"import", "--help"}).out.find("Вызов: partbase import [ПАРАМЕТРЫ] ФАЙЛ [БАЗА]"),
              std::string::npos);
    EXPECT_EQ(
        runPartbase({"bom"}).err,
        "partbase bom: ошибка: не хватает обязательного аргумента ПЕРЕЧЕНЬ[:N]...\nСправка: partbase bom --help\n");
}

}  // namespace
