// The subcommand frame: the list, help on one subcommand, unknown words and
// options, and colour only where asked for.
#include "cli/subcommands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/colour.h"
#include "cli/options.h"
#include "support/cli_run.h"

namespace {

using namespace std::string_literals;

TEST(Subcommands, HelpListsEverySubcommandWithItsSummary) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"help"}, {"--help"}, {"-h"}}) {
        const CliRun run = runPartbase(args);
        EXPECT_EQ(run.code, cliExit::success);
        EXPECT_EQ(run.err, "");
        for (const Subcommand& s : subcommandTable()) {
            EXPECT_NE(run.out.find(std::string(s.name)), std::string::npos) << s.name;
            EXPECT_NE(run.out.find(std::string(s.summary)), std::string::npos) << s.name;
        }
    }
}

TEST(Subcommands, EachSubcommandHasItsHelp) {
    for (const Subcommand& s : subcommandTable()) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{std::string(s.name), "--help"}, {"help", std::string(s.name)}}) {
            const CliRun run = runPartbase(args);
            EXPECT_EQ(run.code, cliExit::success) << s.name;
            EXPECT_NE(run.out.find("partbase"), std::string::npos) << s.name;
            EXPECT_EQ(run.err, "") << s.name;
        }
    }
}

TEST(Subcommands, UnknownWordsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string_view message;
    };
    const Case cases[] = {
        {{"frobnicate"}, "partbase: ошибка: неизвестная команда «frobnicate»\nСписок команд: partbase help\n"},
        {{"help", "frobnicate"}, "partbase help: ошибка: неизвестная команда «frobnicate»\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runPartbase(c.args);
        EXPECT_EQ(run.code, cliExit::badUsage);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
}

TEST(Subcommands, OutputThatDidNotGetOutIsAnError) {
    struct Case {
        std::vector<std::string> args;
        std::string_view message;
    };
    const Case cases[] = {
        {{"help"}, "partbase help: ошибка: не удалось записать в стандартный вывод\n"},
        {{"help", "import"}, "partbase help: ошибка: не удалось записать в стандартный вывод\n"},
        {{"bom", "--help"}, "partbase bom: ошибка: не удалось записать в стандартный вывод\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runPartbase(c.args, "", false, true);
        EXPECT_EQ(run.code, cliExit::badUsage) << c.message;
        EXPECT_EQ(run.err, c.message);
    }
}

// A subcommand "try" with one option and one required argument, and its streams.
struct TryOptions {
    std::unique_ptr<CLI::App> app = makeOptions("try", "проба");
    std::string format = "csv";
    std::string file;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    CliIo io{in, out, err};

    TryOptions() {
        app->add_option("--format", format, "формат");
        app->add_option("FILE", file, "файл")->required();
    }
    std::optional<int> parse(const std::vector<std::string>& args) { return parseOptions(*app, args, io); }
};

TEST(Options, UnknownOptionsExtraArgumentsAndMissingValuesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string_view firstLine;
    };
    const Case cases[] = {
        {{"--bogus"}, "partbase try: ошибка: неизвестный параметр «--bogus»"},
        {{"a"s, "b"s}, "partbase try: ошибка: лишний аргумент «b»"},
        {{"x"s, "--format"s}, "partbase try: ошибка: у параметра --format нет значения"},
        {{}, "partbase try: ошибка: не хватает обязательного аргумента FILE\n"},
    };
    for (const Case& c : cases) {
        TryOptions options;
        EXPECT_EQ(options.parse(c.args), cliExit::badUsage);
        EXPECT_TRUE(options.err.str().starts_with(c.firstLine)) << options.err.str();
        EXPECT_NE(options.err.str().find("Справка: partbase try --help"), std::string::npos);
    }
}

TEST(Options, ParsedValuesAndHelpInRussian) {
    TryOptions options;
    EXPECT_EQ(options.parse({"--format", "partdb", "-"}), std::nullopt);
    EXPECT_EQ(options.format, "partdb");
    EXPECT_EQ(options.file, "-");
    EXPECT_EQ(options.parse({"--help"}), cliExit::success);
    EXPECT_NE(options.out.str().find("Вызов: partbase try"), std::string::npos) << options.out.str();
    EXPECT_NE(options.out.str().find("показать эту справку"), std::string::npos);
}

TEST(Colour, OnlyWhenWanted) {
    EXPECT_EQ(painted("ошибка", Colour::red, false), "ошибка");
    EXPECT_EQ(painted("ошибка", Colour::red, true), "\x1b[31mошибка\x1b[0m");
    const CliRun run = runPartbase({"frobnicate"}, {}, true);
    EXPECT_TRUE(run.err.starts_with("partbase: \x1b[31mошибка\x1b[0m: ")) << run.err;
    // Not a terminal here: no colour whatever NO_COLOR says.
    EXPECT_FALSE(colourWanted(-1));
}

}  // namespace
