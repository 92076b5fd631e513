// The table of subcommands and the dispatch on the first word.
#include "cli/subcommands.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <string>

#include "cli/bom_command.h"
#include "cli/colour.h"
#include "cli/command_files.h"
#include "cli/diff_command.h"
#include "cli/exchange_commands.h"
#include "cli/find_command.h"
#include "cli/journal_commands.h"
#include "cli/options.h"
#include "cli/receive_command.h"
#include "cli/version_command.h"
#include "text/nearest_word.h"

namespace {

// Maps the first word of the command line to a row of a fixed table and runs that row's function.
// runCli is the way in: it picks the row, passes on the remaining arguments, checks that standard
// output got out and turns exceptions into a message and an exit code. runHelp is itself a row of
// the table but also reads it, to list the commands or to run another one with --help, which is
// why it is declared ahead of the table.
int runHelp(const std::vector<std::string>& args, CliIo& io);

// The rows appear in help in this order. The size is written by hand and must follow the rows: one
// row too many does not compile, and one too few leaves an empty entry at the end.
constexpr std::array<Subcommand, 10> Subcommands{{
    {"help", "список команд или справка по одной: partbase help КОМАНДА", runHelp},
    {"export", "выгрузить базу в CSV: своя таблица без потерь, Part-DB или InvenTree", runExport},
    {"import", "добавить в базу детали из CSV (своего или выгрузки Part-DB)", runImport},
    {"bom", "перечень элементов платы против запасов: что есть, где лежит, что купить", runBom},
    {"diff", "сравнить две базы: что изменено, добавлено, удалено, перемещено", runDiff},
    {"log", "журнал записей базы: что и когда менялось, по операциям и по записям", runLog},
    {"undo", "отменить операцию журнала (по умолчанию последнюю), если её записи не менялись", runUndo},
    {"version", "версия программы и коммит, из которого она собрана", runVersion},
    {"receive", "принять заказ поставщика на склад: количества и новые записи, один раз", runReceive},
    {"find", "найти детали по номиналу, виду или тексту: что есть и в каком ящике", runFind},
}};

// Only the exact name matches; null means there is no such command. The pointer leads into the
// constant table and stays good for the whole run.
const Subcommand* findSubcommand(std::string_view name) {
    const auto it =
        std::find_if(Subcommands.begin(), Subcommands.end(), [&](const Subcommand& s) { return s.name == name; });
    return it == Subcommands.end() ? nullptr : &*it;
}

// "неизвестная команда «exprot»; может быть, export?", the guess only when it is close.
std::string unknownCommand(std::string_view typed) {
    std::vector<std::string_view> names;
    for (const Subcommand& s : Subcommands) names.push_back(s.name);
    const std::string_view guess = nearestWord(typed, names);
    return "неизвестная команда " + inQuotes(typed) +
           (guess.empty() ? "" : "; может быть, " + std::string(guess) + "?");
}

void listSubcommands(CliIo& io) {
    io.out << "Вызов: partbase [КОМАНДА [ПАРАМЕТРЫ]]\n"
              "Без команды открывает таблицу деталей partbase.dat в текущей папке.\n\n"
              "Команды:\n";
    for (const Subcommand& s : Subcommands) {
        std::string name(s.name);
        // Padded before it is painted, so that colour codes do not count towards the width. Short
        // names grow to 8 characters, bom by five spaces, and longer ones are left whole.
        name.resize(std::max<std::size_t>(name.size(), 8), ' ');
        io.out << "  " << painted(name, Colour::bold, io.outColour) << "  " << s.summary << '\n';
    }
    io.out << "\nСправка по команде: partbase КОМАНДА --help\n";
}

int runHelp(const std::vector<std::string>& args, CliIo& io) {
    if (args.empty() || args.front() == "--help" || args.front() == "-h") {
        listSubcommands(io);
        return cliExit::success;
    }
    const Subcommand* s = findSubcommand(args.front());
    if (s == nullptr || args.size() > 1) {
        // An unknown name is reported ahead of a surplus argument. args[1] is read only when the
        // name was found, and then there are at least two arguments.
        reportProblem(io, "help", s == nullptr ? unknownCommand(args.front()) : "лишний аргумент " + inQuotes(args[1]));
        return cliExit::badUsage;
    }
    // `help help` gives the list directly instead of calling itself with --help, which would end
    // in the same list.
    if (s->run == runHelp) {
        listSubcommands(io);
        return cliExit::success;
    }
    // The help text comes from the command's own option parser, so it is not repeated in the
    // table.
    return s->run({"--help"}, io);
}

// A command given up half-way by an exception. The database is saved whole or not
// at all; which of the two is said when it was saved.
void reportStopped(CliIo& io, std::string_view command, std::string_view kind, const std::string& detail) {
    // Writes to io.err only, since standard output may already hold part of an answer.
    io.err << "partbase " << command << ": " << painted(kind, Colour::red, io.errColour) << ": " << detail;
    if (!io.savedDatabase.empty()) io.err << "; база " << inQuotes(io.savedDatabase) << " к этому времени уже записана";
    io.err << '\n';
}

}  // namespace

// The span refers to the constant table, so callers may keep it.
std::span<const Subcommand> subcommandTable() { return Subcommands; }

int runCli(const std::vector<std::string>& args, CliIo& io) {
    // An empty list is tested first, so args.front() is never read without an argument.
    const bool listed = args.empty() || args.front() == "--help" || args.front() == "-h";
    // --version is the usual spelling of `version` among command-line programs.
    const Subcommand* s =
        listed ? findSubcommand("help") : findSubcommand(args.front() == "--version" ? "version" : args.front());
    // Can only happen for a typed word, because help is in the table; args.front() therefore
    // exists here.
    if (s == nullptr) {
        io.err << "partbase: " << painted("ошибка", Colour::red, io.errColour) << ": " << unknownCommand(args.front())
               << "\nСписок команд: partbase help\n";
        return cliExit::badUsage;
    }
    try {
        // The function gets the arguments without the command's name. When the list was asked for,
        // words after --help are ignored.
        const int code = listed ? runHelp({}, io) : s->run({args.begin() + 1, args.end()}, io);
        // An answer that did not get out is no success; a usage error has said its own piece.
        if (code != cliExit::badUsage && !standardOutputWritten(s->name, io)) return cliExit::badUsage;
        return code;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to come first to give its
        // own message.
        reportStopped(io, s->name, "ошибка", "не хватает памяти");
    } catch (const std::exception& e) {
        reportStopped(io, s->name, "непредвиденная ошибка", e.what());
    } catch (...) {
        reportStopped(io, s->name, "непредвиденная ошибка", "исключение неизвестного рода");
    }
    // Reached only after one of the handlers, so a command stopped by an exception ends with
    // badUsage even if it had already saved the database.
    return cliExit::badUsage;
}
