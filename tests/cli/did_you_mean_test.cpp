// A mistyped subcommand or option is named with the known one it is close to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"

namespace {

// Runs the program with misspelt subcommands and options and compares the exit code, both output
// streams and the first error line. A subcommand is looked up the same way alone and after help.
// Words close to a known one get it as a question, while frobnicate, --verbose and -x are only
// reported as unknown.
TEST(DidYouMean, MistypedCommandsAndOptionsGetTheCloseName) {
    struct Case {
        std::vector<std::string> args;
        std::string_view firstLine;
    };
    // With --ouptut=x.csv the message quotes the argument whole, value included, but the
    // suggestion is the bare option name.
    const Case cases[] = {
        {{"exprot"}, "partbase: ошибка: неизвестная команда «exprot»; может быть, export?\n"},
        {{"improt", "x.csv"}, "partbase: ошибка: неизвестная команда «improt»; может быть, import?\n"},
        {{"help", "fnid"}, "partbase help: ошибка: неизвестная команда «fnid»; может быть, find?\n"},
        {{"frobnicate"}, "partbase: ошибка: неизвестная команда «frobnicate»\n"},
        {{"export", "--fromat", "csv"},
         "partbase export: ошибка: неизвестный параметр «--fromat»; может быть, --format?\n"},
        {{"export", "--ouptut=x.csv"},
         "partbase export: ошибка: неизвестный параметр «--ouptut=x.csv»; может быть, --output?\n"},
        {{"import", "--dryrun", "x.csv"},
         "partbase import: ошибка: неизвестный параметр «--dryrun»; может быть, --dry-run?\n"},
        {{"bom", "--mrak", "x.csv"}, "partbase bom: ошибка: неизвестный параметр «--mrak»; может быть, --mark?\n"},
        {{"find", "--instock", "R"},
         "partbase find: ошибка: неизвестный параметр «--instock»; может быть, --in-stock?\n"},
        {{"find", "--verbose", "R"}, "partbase find: ошибка: неизвестный параметр «--verbose»\n"},
        {{"find", "-x", "R"}, "partbase find: ошибка: неизвестный параметр «-x»\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runPartbase(c.args);
        EXPECT_EQ(run.code, 2) << c.firstLine;
        // Without a newline, find gives npos, npos + 1 wraps to 0 and the empty text fails the
        // comparison.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.firstLine);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
