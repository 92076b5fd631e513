#include "cli/database_access.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "cli/options.h"
#include "db/database_file.h"
#include "db/record_columns.h"
#include "db/run_time_stop.h"
#include "journal/journal_file.h"
#include "text/utf8_text.h"

std::string databaseUnchanged(const std::string& path) { return "база " + inQuotes(path) + " не изменена"; }

namespace {

bool takeLock(CommandDatabase& database, std::string_view command, CliIo& io) {
    LockAttempt attempt = tryLockDatabase(database.path);
    switch (attempt.state) {
        case LockState::locked: database.lock = std::move(attempt.lock); return true;
        case LockState::heldByOther:
            reportProblem(io, command, databaseUnchanged(database.path) + ": " + cp866ToUtf8(databaseHeldPhrase()));
            return false;
        case LockState::failed: break;
    }
    reportProblem(io, command,
                  databaseUnchanged(database.path) + ": не удалось взять замок: " + systemErrorText(attempt.error));
    return false;
}

// The endings of the files a user gives in the database's place by a slip: bills,
// sheets, spreadsheets, text.
constexpr std::string_view notDatabaseEndings[] = {".csv",  ".tsv",       ".txt",  ".kicad_sch", ".kicad_pcb",
                                                   ".sch",  ".xlsx",      ".xlsm", ".xls",       ".ods",
                                                   ".fods", ".kicad_pro", ".json", ".xml"};

// Whether name ends in ending (lower case), in any case: BOM.CSV too.
bool endsInAnyCase(std::string_view name, std::string_view ending) {
    const auto same = [](char a, char lower) { return a == lower || (a >= 'A' && a <= 'Z' && a - 'A' + 'a' == lower); };
    return name.size() > ending.size() && std::equal(name.end() - ending.size(), name.end(), ending.begin(), same);
}

// Why a command must not write over path: its name says it is another kind of
// file, or a record holds a text longer than its field, which the table program
// never writes ("" when neither). The table is nothing before it is loaded.
std::string notAWritableDatabase(const std::string& path, const PartTable* table) {
    const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
    for (const std::string_view ending : notDatabaseEndings) {
        if (endsInAnyCase(name, ending))
            return "по имени это не база, а перечень, схема или таблица (" +
                   std::string(name.substr(name.size() - ending.size())) + ")";
    }
    if (table == nullptr) return {};
    for (int i = 0; i < table->count(); ++i) {
        const PartRecord& r = table->at(i);
        struct Text {
            RecordField field;
            std::size_t length;  // the length byte as stored
            std::size_t capacity;
        };
        const Text texts[] = {{RecordField::name, r.name.length, r.name.capacity()},
                              {RecordField::nominal, r.nominal.length, r.nominal.capacity()},
                              {RecordField::brand, r.brand.length, r.brand.capacity()},
                              {RecordField::comment, r.comment.length, r.comment.capacity()},
                              {RecordField::box, r.box.length, r.box.capacity()}};
        for (const Text& text : texts) {
            if (text.length <= text.capacity) continue;
            const std::string_view label = recordColumn(static_cast<int>(text.field) + firstRecordColumn).label;
            return "не похоже на базу: в записи " + std::to_string(i + 1) + " у поля " + inQuotes(cp866ToUtf8(label)) +
                   " длина " + std::to_string(text.length) + ", а помещается " + std::to_string(text.capacity);
        }
    }
    return {};
}

// Whether a missing or empty file stands for a table of no records, and whether it existed.
bool noRecordsYet(CommandDatabase& database) {
    struct stat st {};
    if (::stat(database.path.c_str(), &st) == 0) return st.st_size == 0;
    // Any other failure is the load's to report.
    database.existed = errno != ENOENT;
    return !database.existed;
}

// path as one word of a shell command the user may copy: quoted, so that no name
// can make the command do something else.
std::string shellWord(const std::string& path) {
    std::string word = "'";
    for (const char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Finishes a save an earlier run left half done, under the lock just taken. false
// after what happened went to io.err: the save finished (the command then does no
// more), or the copy kept for the user to choose.
bool settleInterruptedSave(const CommandDatabase& database, std::string_view command, CliIo& io) {
    removeAbandonedFiles(database.path);
    const InterruptedSave found = finishInterruptedSave(database.path, database.lock);
    switch (found.state) {
        case InterruptedSave::State::none: return true;
        case InterruptedSave::State::finished:
            // The interrupted command may have been this very one, run again: what it
            // did is in the file now, so this run does nothing more on its own.
            io.err << "partbase " << command << ": база " << inQuotes(database.path)
                   << " восстановлена: прерванная запись закончена из копии " << inQuotes(found.copyPath)
                   << "; команда не выполнена: посмотрите базу и повторите команду, если она ещё нужна\n";
            return false;
        case InterruptedSave::State::kept: break;
    }
    reportProblem(io, command,
                  databaseUnchanged(database.path) + ": осталась копия прерванной записи " + inQuotes(found.copyPath) +
                      " (" + cp866ToUtf8(keptCopyCause(found)) + "); перепишите базу из неё (cp " +
                      shellWord(found.copyPath) + " " + shellWord(database.path) +
                      ") и удалите копию или удалите копию, чтобы оставить базу как есть");
    return false;
}

// The file a reader loads: the copy of an interrupted save in place of the file
// the save may have torn, which is said on io.err.
std::string fileToRead(const std::string& path, std::string_view command, CliIo& io) {
    const std::string copyPath = interruptedSaveCopy(path);
    if (copyPath.empty()) return path;
    io.err << "partbase " << command << ": запись базы " << inQuotes(path)
           << " была прервана, читается её полная копия " << inQuotes(copyPath) << '\n';
    return copyPath;
}

}  // namespace

bool refusedForWriting(const std::string& path, const PartTable* table, std::string_view command, CliIo& io) {
    const std::string why = notAWritableDatabase(path, table);
    if (why.empty()) return false;
    reportProblem(io, command, databaseUnchanged(path) + ": " + why);
    return true;
}

std::optional<CommandDatabase> openCommandDatabase(const std::string& path, DatabaseUse use, std::string_view command,
                                                   CliIo& io) {
    CommandDatabase database{path, std::make_unique<PartTable>(), {}, true};
    if (use.write && refusedForWriting(path, nullptr, command, io)) return std::nullopt;
    if (use.write && !(takeLock(database, command, io) && settleInterruptedSave(database, command, io))) {
        return std::nullopt;
    }
    if (use.write) settleJournal(path, journalSettings());
    const std::string source = use.write ? path : fileToRead(path, command, io);
    if (use.missingIsEmpty && source == path && noRecordsYet(database)) return database;
    try {
        loadDatabase(*database.table, source, use.write ? LoadAccess::readWrite : LoadAccess::readOnly);
    } catch (const RunTimeStop& stop) {
        reportProblem(io, command, "не удалось прочитать базу " + inQuotes(source) + ": " + cp866ToUtf8(stop.reason));
        return std::nullopt;
    }
    if (use.write && refusedForWriting(path, database.table.get(), command, io)) return std::nullopt;
    return database;
}

bool saveCommandDatabase(const CommandDatabase& database, std::string_view command, CliIo& io, JournalSource source) {
    if (source.name.empty()) source.name = command;
    const SaveResult saved = saveJournaled(*database.table, database.path, source, journalSettings());
    if (!saved.ok) {
        const std::string what = saved.journalFailed
                                     ? ": не удалось записать журнал " + inQuotes(journalFileOf(database.path)) + ": "
                                     : ": не удалось записать: ";
        reportProblem(io, command, databaseUnchanged(database.path) + what + systemErrorText(saved.error));
        return false;
    }
    io.savedDatabase = database.path;
    if (saved.backupError != 0) {
        io.err << "partbase " << command << ": база " << inQuotes(database.path)
               << " записана, но копия прежней (.bak) не сохранена: " << systemErrorText(saved.backupError) << '\n';
    }
    return true;
}

DateHour currentHour() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour};
}
