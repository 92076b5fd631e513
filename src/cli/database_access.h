// The database as a subcommand uses it: loaded for reading alone, or for a change
// under the lock every writer takes and then saved the way the table program's F2
// saves. Every refusal is reported on io.err naming the database, in Russian; on
// each of them the file is left as it was. A writer first finishes a save that a
// kill cut short, or refuses while its copy cannot be put in place; a reader reads
// that copy instead of the file the save may have torn. Both say so on io.err.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_io.h"
#include "db/database_lock.h"
#include "db/part_table.h"
#include "db/record_commands.h"
#include "journal/journal_text.h"

struct DatabaseUse {
    bool write = false;           // taken under the lock, to be saved afterwards
    bool missingIsEmpty = false;  // a missing or empty file is a table of no records yet
};

struct CommandDatabase {
    std::string path;
    std::unique_ptr<PartTable> table;
    DatabaseLock lock;    // held when opened for writing
    bool existed = true;  // false for a missing file taken as empty
};

// The database at path, loaded as use says; nothing after the reason went to
// io.err (the command then ends with cliExit::badUsage).
std::optional<CommandDatabase> openCommandDatabase(const std::string& path, DatabaseUse use, std::string_view command,
                                                   CliIo& io);

// Saves the table over its file, its operation in the journal first (source names
// it; the command's name when left empty); false after the failure went to io.err
// (the file stays as it was), a journal that could not be written too. A backup
// that could not be kept is said; the save stands. A save that went through is
// kept in io.savedDatabase.
bool saveCommandDatabase(const CommandDatabase& database, std::string_view command, CliIo& io,
                         JournalSource source = {});

// Whether a command must not write over path, said on io.err: its name says it is a
// bill, a sheet or a spreadsheet, or a record of table (nothing before it is loaded)
// holds a text longer than its field, which the table program never writes.
bool refusedForWriting(const std::string& path, const PartTable* table, std::string_view command, CliIo& io);

// "база «PATH» не изменена", the words of every refusal to write.
std::string databaseUnchanged(const std::string& path);

// The date and hour a record changed now is stamped with.
DateHour currentHour();
