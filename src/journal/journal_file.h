// The journal file beside the database (partbase.log for partbase.dat) and the
// saves that write it. An operation is appended and flushed before its save puts
// the new database in place, so the database is never ahead of its journal; a
// journal that cannot be written stops the save. Past its size the journal moves
// whole to partbase.log.1 (one generation) and starts again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/database_file.h"
#include "journal/journal_text.h"

struct JournalSettings {
    bool on = true;                             // PARTBASE_LOG=off turns it off
    std::uint64_t maxBytes = 10 * 1024 * 1024;  // PARTBASE_LOG_MAX, in bytes
};

// The journal of the database at path: beside the file itself, links followed, or,
// where that folder took no new file, partbase-DEVICE-INODE.log in the temporary
// folder, named as the copy of a rewrite in place is.
std::string journalFileOf(const std::string& databasePath);

// From the environment; a PARTBASE_LOG_MAX that is no positive number keeps the default.
JournalSettings journalSettings();

// The digest the journal keeps of a whole database file: its size and CRC-32.
std::string fileDigest(const void* bytes, std::size_t size);
std::string recordsDigest(Records records);

// Every operation of the journal of the database at path, the older generation
// first; nothing read when neither file is there.
ParsedJournal readJournal(const std::string& databasePath);

// The last operation of that source name and bill digest that landed and was not
// undone since: a bill already taken, an order already received.
std::optional<Operation> earlierOperation(const std::string& databasePath, std::string_view sourceName,
                                          std::string_view bill);

// Saves the table as saveDatabase does, the operation it makes of the table and
// the file it replaces appended to the journal first (none when nothing changed).
// A save that fails after its operation was written marks it not landed.
SaveResult saveJournaled(const PartTable& table, const std::string& databasePath, const JournalSource& source,
                         const JournalSettings& settings);

// For the next writer, under the lock and after an interrupted save was finished:
// marks the journal's last complete operation not landed when the database does
// not hold its after. True when it marked one.
bool settleJournal(const std::string& databasePath, const JournalSettings& settings);
