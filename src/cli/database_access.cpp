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

}  // namespace

std::optional<CommandDatabase> openCommandDatabase(const std::string& path, DatabaseUse use, std::string_view command,
                                                   CliIo& io) {
    CommandDatabase database{path, std::make_unique<PartTable>(), {}, true};
    if (use.write && !takeLock(database, command, io)) return std::nullopt;
    if (use.missingIsEmpty && noRecordsYet(database)) return database;
    try {
        loadDatabase(*database.table, path, use.write ? LoadAccess::readWrite : LoadAccess::readOnly);
    } catch (const RunTimeStop& stop) {
        reportProblem(io, command, "не удалось прочитать базу " + inQuotes(path) + ": " + cp866ToUtf8(stop.reason));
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
