#include "cli/database_access.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "cli/options.h"
#include "db/database_file.h"
#include "db/run_time_stop.h"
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

// Whether a missing or empty file stands for a table of no records, and whether it existed.
bool noRecordsYet(CommandDatabase& database) {
    struct stat st {};
    if (::stat(database.path.c_str(), &st) == 0) return st.st_size == 0;
    // Any other failure is the load's to report.
    database.existed = errno != ENOENT;
    return !database.existed;
}

// Finishes a save an earlier run left half done, under the lock just taken; false
// after the refusal went to io.err, the copy kept for the user to choose.
bool settleInterruptedSave(const CommandDatabase& database, std::string_view command, CliIo& io) {
    removeAbandonedFiles(database.path);
    const InterruptedSave found = finishInterruptedSave(database.path, database.lock);
    switch (found.state) {
        case InterruptedSave::State::none: return true;
        case InterruptedSave::State::finished:
            io.err << "partbase " << command << ": база " << inQuotes(database.path)
                   << " восстановлена: прерванная запись закончена из копии " << inQuotes(found.copyPath) << '\n';
            return true;
        case InterruptedSave::State::kept: break;
    }
    reportProblem(io, command,
                  databaseUnchanged(database.path) + ": осталась копия прерванной записи " + inQuotes(found.copyPath) +
                      " (" + cp866ToUtf8(keptCopyCause(found)) + "); перепишите базу из неё (cp '" + found.copyPath +
                      "' '" + database.path + "') и удалите копию или удалите копию, чтобы оставить базу как есть");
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

std::optional<CommandDatabase> openCommandDatabase(const std::string& path, DatabaseUse use, std::string_view command,
                                                   CliIo& io) {
    CommandDatabase database{path, std::make_unique<PartTable>(), {}, true};
    if (use.write && !(takeLock(database, command, io) && settleInterruptedSave(database, command, io))) {
        return std::nullopt;
    }
    const std::string source = use.write ? path : fileToRead(path, command, io);
    if (use.missingIsEmpty && source == path && noRecordsYet(database)) return database;
    try {
        loadDatabase(*database.table, source, use.write ? LoadAccess::readWrite : LoadAccess::readOnly);
    } catch (const RunTimeStop& stop) {
        reportProblem(io, command, "не удалось прочитать базу " + inQuotes(source) + ": " + cp866ToUtf8(stop.reason));
        return std::nullopt;
    }
    return database;
}

bool saveCommandDatabase(const CommandDatabase& database, std::string_view command, CliIo& io) {
    const SaveResult saved = saveDatabase(*database.table, database.path);
    if (!saved.ok) {
        reportProblem(io, command,
                      databaseUnchanged(database.path) + ": не удалось записать: " + systemErrorText(saved.error));
        return false;
    }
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
