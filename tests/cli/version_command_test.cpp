// `partbase version` and `partbase --version`: one line with the version, the
// usual help and usage errors.
#include "cli/version_command.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/cli_run.h"

namespace {

// The version text is checked for its shape, not its number, so a release needs no change here.
// Both spellings must then print that same text with a line end, and their usage errors and lost
// output are reported under the name of the version subcommand.
TEST(Version, BothSpellingsPrintTheVersionLine) {
    // The whole string has to match, so versionLine() carries no line end of its own. The commit
    // is optional, with 7 to 40 lower-case hex digits.
    const std::regex line(R"(partbase [0-9]+\.[0-9]+\.[0-9]+( \(коммит [0-9a-f]{7,40}\))?)");
    EXPECT_TRUE(std::regex_match(versionLine(), line)) << versionLine();
    for (const std::vector<std::string>& args : {std::vector<std::string>{"version"}, {"--version"}}) {
        const CliRun run = runPartbase(args);
        EXPECT_EQ(run.code, cliExit::success) << args[0];
        EXPECT_EQ(run.out, versionLine() + "\n") << args[0];
        EXPECT_EQ(run.err, "") << args[0];
    }
}

TEST(Version, HelpAndUsageErrorsAsForEveryCommand) {
    const CliRun help = runPartbase({"version", "--help"});
    EXPECT_EQ(help.code, cliExit::success);
    EXPECT_NE(help.out.find("Вызов: partbase version"), std::string::npos) << help.out;

    struct Case {
        std::vector<std::string> args;
        std::string_view err;
    };
    // Even when called as --version, the message and the help pointer say "partbase version".
    const Case cases[] = {
        {{"--version", "extra"},
         "partbase version: ошибка: лишний аргумент «extra»\nСправка: partbase version --help\n"},
        {{"version", "--short"},
         "partbase version: ошибка: неизвестный параметр «--short»\nСправка: partbase version --help\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runPartbase(c.args);
        EXPECT_EQ(run.code, cliExit::badUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    const CliRun lost = runPartbase({"--version"}, "", false, true);
    EXPECT_EQ(lost.code, cliExit::badUsage);
    EXPECT_EQ(lost.err, "partbase version: ошибка: не удалось записать в стандартный вывод\n");
}

}  // namespace
