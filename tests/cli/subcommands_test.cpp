// The subcommand frame: the list, help on one subcommand, unknown words and
// options, and colour only where asked for.
#include "cli/subcommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>

#include "cli/colour.h"
#include "cli/options.h"
#include "db/part_record.h"
#include "support/cli_run.h"
#include "support/file_contents.h"
#include "support/scratch_folder.h"

namespace {

using namespace std::string_literals;

// The tests drive the program at two levels. Most run a whole command line through runPartbase, or
// through runCli where they need their own output stream, and compare the exit code and both
// outputs. The option tests call parseOptions directly on a made-up subcommand, TryOptions, so
// they depend on no real command. Errors are compared as exact Russian text or by their opening
// words, so a change of wording has to be made here too.
TEST(Subcommands, HelpListsEverySubcommandWithItsSummary) {
    // The first element spells out its type because the list's element type is deduced from it;
    // the bare braces after it could not supply one.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"help"}, {"--help"}, {"-h"}}) {
        const CliRun run = runPartbase(args);
        EXPECT_EQ(run.code, cliExit::success);
        EXPECT_EQ(run.err, "");
        // The names come from the table itself, so a subcommand added there is checked without a
        // change here.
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
    // An unknown first word also gets a pointer to the list of commands; after help the message
    // stands alone.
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
    // Covers the general help, help on a named subcommand and a subcommand's own --help, each of
    // which must notice that its text was lost.
    const Case cases[] = {
        {{"help"}, "partbase help: ошибка: не удалось записать в стандартный вывод\n"},
        {{"help", "import"}, "partbase help: ошибка: не удалось записать в стандартный вывод\n"},
        {{"bom", "--help"}, "partbase bom: ошибка: не удалось записать в стандартный вывод\n"},
    };
    for (const Case& c : cases) {
        // The last argument makes standard output fail; the one before it asks for colour.
        const CliRun run = runPartbase(c.args, "", false, true);
        EXPECT_EQ(run.code, cliExit::badUsage) << c.message;
        EXPECT_EQ(run.err, c.message);
    }
}

// Output that throws what it is given, as a stream that cannot get memory for it
// would; the stream passes it on.
struct ThrowingOutput : std::streambuf {
    // Expected to throw; the returns after each call only report a failed write should it come
    // back.
    std::function<void()> fail;
    explicit ThrowingOutput(std::function<void()> f) : fail(std::move(f)) {}
    // No buffer is set, so output reaches this object at once: single characters through here,
    // blocks through xsputn. Both must throw, because the stream may use either.
    int overflow(int) override {
        fail();
        return traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize) override {
        fail();
        return 0;
    }
};

// An exception out of a subcommand is its failure: said in Russian, exit 2, and
// whether the database was saved by then.
TEST(Subcommands, AnExceptionIsReportedWithWhatWasSaved) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    struct Case {
        std::vector<std::string> args;
        std::function<void()> fail;
        std::string message;
    };
    // The import saves first and then fails while printing its report, so its message must add
    // that the database is already written. The help cases touch no database and say only what
    // went wrong.
    const Case cases[] = {
        {{"help"}, [] { throw std::bad_alloc(); }, "partbase help: ошибка: не хватает памяти\n"},
        {{"help"}, [] { throw std::runtime_error("oops"); }, "partbase help: непредвиденная ошибка: oops\n"},
        {{"help"}, [] { throw 1; }, "partbase help: непредвиденная ошибка: исключение неизвестного рода\n"},
        {{"import", "-", db},
         [] { throw std::bad_alloc(); },
         "partbase import: ошибка: не хватает памяти; база «" + db + "» к этому времени уже записана\n"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, as reading uses it up; only the import, whose file is "-",
        // needs it.
        std::istringstream in("name\nНовый\n");
        ThrowingOutput buffer(c.fail);
        std::ostream out(&buffer);
        // Without this the stream would swallow the exception and just set badbit; with it the
        // original exception is rethrown to the caller.
        out.exceptions(std::ios::badbit);
        std::ostringstream err;
        CliIo io{in, out, err};
        EXPECT_EQ(runCli(c.args, io), cliExit::badUsage) << c.message;
        EXPECT_EQ(err.str(), c.message);
    }
    // One data row was imported, so the file is exactly one record long.
    EXPECT_EQ(readFile(db).size(), recordSize) << "the import's record is saved, as said";
}

// A subcommand "try" with one option and one required argument, and its streams.
struct TryOptions {
    std::unique_ptr<CLI::App> app = makeOptions("try", "проба");
    std::string format = "csv";
    std::string file;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // Refers to the three streams above, so they must stay declared before it.
    CliIo io{in, out, err};

    // The options are bound to the members format and file, and parsing writes straight into them.
    TryOptions() {
        app->add_option("--format", format, "формат");
        app->add_option("FILE", file, "файл")->required();
    }
    // An empty result means the command should go on; a number is the exit code to stop with.
    std::optional<int> parse(const std::vector<std::string>& args) { return parseOptions(*app, args, io); }
};

TEST(Options, UnknownOptionsExtraArgumentsAndMissingValuesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string_view firstLine;
    };
    // The third case gives FILE first, so that the missing value is its only fault.
    const Case cases[] = {
        {{"--bogus"}, "partbase try: ошибка: неизвестный параметр «--bogus»"},
        {{"a"s, "b"s}, "partbase try: ошибка: лишний аргумент «b»"},
        {{"x"s, "--format"s}, "partbase try: ошибка: у параметра --format нет значения"},
        {{}, "partbase try: ошибка: не хватает обязательного аргумента FILE\n"},
    };
    for (const Case& c : cases) {
        TryOptions options;
        EXPECT_EQ(options.parse(c.args), cliExit::badUsage);
        // Only the beginning is compared, because the pointer to the help follows the message.
        EXPECT_TRUE(options.err.str().starts_with(c.firstLine)) << options.err.str();
        EXPECT_NE(options.err.str().find("Справка: partbase try --help"), std::string::npos);
    }
}

TEST(Options, ParsedValuesAndHelpInRussian) {
    TryOptions options;
    // A lone "-" is taken as the FILE argument and not as an option.
    EXPECT_EQ(options.parse({"--format", "partdb", "-"}), std::nullopt);
    EXPECT_EQ(options.format, "partdb");
    EXPECT_EQ(options.file, "-");
    // Help succeeds although the required FILE is absent.
    EXPECT_EQ(options.parse({"--help"}), cliExit::success);
    EXPECT_NE(options.out.str().find("Вызов: partbase try"), std::string::npos) << options.out.str();
    EXPECT_NE(options.out.str().find("показать эту справку"), std::string::npos);
}

TEST(Colour, OnlyWhenWanted) {
    EXPECT_EQ(painted("ошибка", Colour::red, false), "ошибка");
    // Red is switched on before the text and reset after it, so what follows keeps the terminal's
    // own colour.
    EXPECT_EQ(painted("ошибка", Colour::red, true), "\x1b[31mошибка\x1b[0m");
    const CliRun run = runPartbase({"frobnicate"}, {}, true);
    EXPECT_TRUE(run.err.starts_with("partbase: \x1b[31mошибка\x1b[0m: ")) << run.err;
    // Not a terminal here: no colour whatever NO_COLOR says.
    EXPECT_FALSE(colourWanted(-1));
}

}  // namespace
