// Includes point down: each folder under src/ may include its own headers and those
// of the folders in its row below. The screen and the shell see of the platform only
// the text screen, the console, the key words and the clock; the rest of the platform
// is the terminal back end, which main alone wires in. A new folder adds its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layering/source_lines.h"

namespace {

namespace fs = std::filesystem;

// What a folder may include: whole folders ("db") or single headers ("platform/clock.h").
const std::map<std::string, std::vector<std::string>, std::less<>> AllowedIncludes = {
    {"text", {}},
    {"db", {"text"}},
    {"order", {"db", "text"}},
    {"platform", {"text"}},
    {"screen",
     {"db", "text", "platform/text_screen.h", "platform/console.h", "platform/key_code.h", "platform/clock.h"}},
    {"shell",
     {"screen", "order", "journal", "db", "text", "platform/text_screen.h", "platform/console.h", "platform/key_code.h",
      "platform/clock.h"}},
    {"csv", {"text"}},
    {"parts", {"text"}},
    {"find", {"parts", "db", "text"}},
    {"orders", {"parts", "csv", "text"}},
    {"xlsx", {"text"}},
    {"exchange", {"xlsx", "parts", "csv", "db", "text"}},
    {"input", {"db"}},
    {"bom", {"parts", "csv", "input", "db", "order", "text"}},
    {"compare", {"db", "text"}},
    {"journal", {"exchange", "db", "text"}},
    {"cli",
     {"journal", "exchange", "bom", "orders", "find", "compare", "parts", "csv", "input", "db", "order", "text"}},
};

// Why folder may not include header ("" when it may).
std::string includeFault(std::string_view folder, std::string_view header) {
    // std::less<> in the map's type lets find compare a string_view with the keys directly,
    // without building a std::string.
    const auto rule = AllowedIncludes.find(folder);
    // A folder without a row is a fault even if it includes only its own headers, because this
    // test comes before the one for the own folder.
    if (rule == AllowedIncludes.end())
        return "folder src/" + std::string(folder) + "/ has no row in the allowed-includes table: add its row";
    // Only the first slash counts, so a header in a deeper folder is judged by its topmost folder.
    const auto slash = header.find('/');
    // Headers are written with their folder even inside it: "part_table.h" is refused in db,
    // "db/part_table.h" is accepted.
    if (slash == std::string_view::npos) return "include \"" + std::string(header) + "\" names no folder";
    const std::string_view target = header.substr(0, slash);
    // A folder's own headers are allowed here, which is why no row lists its own folder.
    if (target == folder) return {};
    // An entry matches as a whole folder or as one full header path. For screen,
    // "platform/clock.h" equals an entry, while "platform/terminal.h" is refused because neither
    // it nor "platform" is in the row.
    for (const std::string& allowed : rule->second)
        if (allowed == target || allowed == header) return {};
    return "src/" + std::string(folder) + "/ may not include \"" + std::string(header) + "\"";
}

// The header of a line `#include "..."`; nothing for any other line.
std::optional<std::string> quotedInclude(const std::string& line) {
    const auto hash = line.find_first_not_of(" \t");
    // The npos test has to come first, as it keeps a blank line from being indexed. A
    // commented-out include ends here too, since its first character is a slash.
    if (hash == std::string::npos || line[hash] != '#') return std::nullopt;
    const auto word = line.find_first_not_of(" \t", hash + 1);
    // compare looks at no more than 7 characters and reports a difference if the line ends sooner,
    // so a short line needs no check of its own.
    if (word == std::string::npos || line.compare(word, 7, "include") != 0) return std::nullopt;
    const auto open = line.find_first_not_of(" \t", word + 7);
    // Angle-bracket includes drop out here, and so does a longer word that merely begins with
    // include, because the next character is then not a quote.
    if (open == std::string::npos || line[open] != '"') return std::nullopt;
    const auto close = line.find('"', open + 1);
    if (close == std::string::npos) return std::nullopt;
    // In #include "db/merge.h" the quotes are at 9 and 20, so 20 - 9 - 1 = 10 characters are taken
    // from position 10. Whatever follows the closing quote is ignored.
    return line.substr(open + 1, close - open - 1);
}

TEST(IncludeRules, JudgeEachIncludeByTheFolderTable) {
    struct Case {
        std::string_view folder;
        std::string_view header;
        bool allowed;
    };
    // The pairs are judged as text against the real table, so the headers need not exist. Changing
    // a row of the table can mean changing a case here.
    const Case cases[] = {
        {"db", "db/part_table.h", true},
        {"db", "text/short_string.h", true},
        {"db", "order/sort.h", false},
        {"text", "db/part_record.h", false},
        {"order", "db/part_table.h", true},
        {"order", "screen/table_view.h", false},
        {"screen", "platform/text_screen.h", true},
        {"screen", "platform/terminal.h", false},
        {"screen", "shell/view_state.h", false},
        {"shell", "platform/key_code.h", true},
        {"shell", "platform/cp866.h", false},
        {"shell", "screen/table_view.h", true},
        {"platform", "text/cp866.h", true},
        {"platform", "shell/key_code.h", false},
        {"platform", "screen/view_state.h", false},
        {"cli", "exchange/csv_format.h", true},
        {"cli", "shell/main_loop.h", false},
        {"bom", "order/search.h", true},
        {"bom", "parts/part_value.h", true},
        {"parts", "bom/stock_check.h", false},
        {"parts", "db/part_table.h", false},
        {"csv", "db/part_table.h", false},
        {"shell", "journal/journal_file.h", true},
        {"shell", "exchange/lossless_csv.h", false},
        {"journal", "exchange/lossless_csv.h", true},
        {"journal", "cli/options.h", false},
        {"db", "part_table.h", false},
    };
    // An empty fault text means allowed, so emptiness is compared with the expected answer.
    for (const Case& c : cases)
        EXPECT_EQ(includeFault(c.folder, c.header).empty(), c.allowed) << c.folder << " -> " << c.header;
}

TEST(IncludeRules, AnUnknownFolderIsToldToAddItsRow) {
    // Checks the advice in the message and not just that there is one: it tells whoever adds a
    // folder what to do.
    EXPECT_NE(includeFault("gadgets", "text/cp866.h").find("add its row"), std::string::npos);
}

TEST(IncludeRules, FindQuotedIncludesOnly) {
    EXPECT_EQ(quotedInclude("#include \"db/merge.h\""), "db/merge.h");
    EXPECT_EQ(quotedInclude("  #  include \"text/cp866.h\"  // why"), "text/cp866.h");
    EXPECT_EQ(quotedInclude("#include <vector>"), std::nullopt);
    EXPECT_EQ(quotedInclude("// #include \"shell/main_loop.h\""), std::nullopt);
    EXPECT_EQ(quotedInclude("#pragma once"), std::nullopt);
}

TEST(IncludeRules, EveryFileUnderSrcIncludesOnlyWhatItsFolderMay) {
    std::vector<std::string> faults;
    int filesRead = 0;
    forEachSourceLine(
        [&](const fs::path& relative, int number, const std::string& line) {
            // A file directly in src/ has a path of one part and is skipped; "db/merge.h" has two.
            // The return leaves only this call, so the walk goes on with the next line.
            if (std::distance(relative.begin(), relative.end()) < 2) return;  // main.cpp wires everything
            const auto header = quotedInclude(line);
            if (!header) return;
            // The first part of the path picks the row, so files in subfolders follow the rule of
            // their topmost folder.
            const std::string fault = includeFault(relative.begin()->string(), *header);
            // Faults are collected with file and line and reported after the walk, so one run
            // shows them all.
            if (!fault.empty()) faults.push_back(relative.string() + ":" + std::to_string(number) + ": " + fault);
        },
        filesRead);
    // Without this a walk that found no files would pass, having found no faults either.
    EXPECT_GT(filesRead, 20);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
