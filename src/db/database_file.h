// The database file: count records of 112 bytes, no header. Loading stops the
// program on a missing or damaged file, or one that is not a regular file
// (RunTimeStop); saving never loses the old file: the table goes to a new file in
// the same folder, which replaces the old one only once it is whole on disk, and
// the old one stays as the backup (partbase.bak for partbase.dat). A rewrite in
// place that a kill cut short is finished by the next writer from its copy.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/database_lock.h"
#include "db/part_table.h"
#include "db/run_time_stop.h"

constexpr const char* databaseFileName = "partbase.dat";

// What a file was when last read or written, to tell whether anything else has
// changed it since: its identity, size and time of change.
struct DiskState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
};

// How the file is opened for loading. The table program opens it for reading and
// writing, so that a file it could not save stops it at once; a command that only
// reads opens it for reading, so that a database the user may not write still reads.
enum class LoadAccess { readWrite, readOnly };

// Fills the (empty) table from the file at path; throws RunTimeStop.
DiskState loadDatabase(PartTable& table, const std::string& path, LoadAccess access = LoadAccess::readWrite);

// True when the file at path is not (or no longer) what seen describes.
bool changedOnDisk(const std::string& path, const DiskState& seen);

struct SaveResult {
    bool ok = true;
    int error = 0;           // errno of the failed step
    std::string failedStep;  // what failed, for the message
    DiskState written;       // the file as this save left it
    int backupError = 0;     // why the backup could not be kept; the save itself went on
};

// Writes every record to a new file beside path and renames it over path (over the
// target of a symbolic link), the old file kept as backupPathOf(path) (the saver's
// own where another user's file is rewritten in place). Where the
// rename would change the file's owner, group or links, or the folder takes no new
// file, the file is rewritten in place instead, from a complete copy kept at
// rewriteCopyPath until the rewrite is done. On failure the old file is left as
// it was, or, where even putting it back failed, the copy stays for
// finishInterruptedSave. Only regular files are ever replaced. The caller holds the
// database lock and has called finishInterruptedSave: a copy still under the
// copy's name is taken for one already dealt with and replaced.
SaveResult saveDatabase(const PartTable& table, const std::string& path);

// Replaces the regular file at path (links followed), or makes it, the way a save
// does: a complete new file beside it, flushed and renamed over it, with the old
// file's mode (and owner where the writer may give it). 0, or the errno of the
// failed step, the old file then as it was; EINVAL for a path that names anything
// but a regular file.
int replaceFileContents(const std::string& path, std::string_view bytes);

// The backup beside path: its name with the extension .bak in place of its own
// (partbase.dat -> partbase.bak; old.bak -> old.bak.bak).
std::string backupPathOf(const std::string& path);

// Where a rewrite in place keeps the copy of the new contents: the file's path
// (links followed) with .new added, or, when its folder takes no new files,
// partbase-DEVICE-INODE.new in temporaryFolder(), named by the file's device and
// inode, which the rewrite keeps, so that it belongs to this one file whatever its
// name. The copy gets this name only once it is complete and flushed; until then
// it has no name, or this one with a dot before it. Empty when the file is not there.
std::string rewriteCopyPath(const std::string& path, bool inTemporaryFolder);

// Removes the half-written files a save that was killed may have left beside path
// or in the temporary folder; never one that a live save is writing.
void removeAbandonedFiles(const std::string& path);

// What the next writer found of a rewrite in place that did not end: a kill or a
// failure after its copy was complete.
struct InterruptedSave {
    enum class State {
        none,      // no such copy; one whose save had ended was removed
        finished,  // the file was rewritten from the copy, and the copy removed
        kept,      // the copy stays, for the user to put in place or delete; nothing may write the file meanwhile
    };
    State state = State::none;
    std::string copyPath;
    int error = 0;  // kept: why; EBUSY while a live save holds the copy, ENOLCK without the lock
};

// Finishes an interrupted rewrite of the file at path from its copy: the file is
// rewritten from the copy where the two differ, then the copy removed. It acts
// only while lock (the database's) is held and never on a copy a live save holds.
InterruptedSave finishInterruptedSave(const std::string& path, const DatabaseLock& lock);

// For a reader, who never writes: the copy of an interrupted rewrite of path, to
// be read in place of the file, which may be torn; empty when there is none or it
// holds what the file holds.
std::string interruptedSaveCopy(const std::string& path);

// Why a copy was kept, in code page 866 ("нет прав доступа").
std::string keptCopyCause(const InterruptedSave& found);

// The status-line note on an interrupted save finished or kept (code page 866, at
// most statusNoteWidth characters); empty for none.
std::string interruptedSaveNote(const InterruptedSave& found);
// The note of a program that shows the copy because another one holds the file.
std::string heldCopyNotice();

// The status-line message for a failed save, in code page 866, at most
// statusNoteWidth characters: "Не удалось записать partbase.dat: " and the cause.
std::string saveFailureMessage(const SaveResult& result);
// The same opening with a cause of the caller's (code page 866).
std::string cannotWriteMessage(const std::string& cause);

// The status-line message for a save that went through but could not keep the
// backup: "Записано, но partbase.bak не сохранён: " and the cause.
std::string saveBackupMessage(const SaveResult& result);

// Writes the date and hour: year - 1980 (mod 256), hour, day, month.
void stampRecord(std::array<std::uint8_t, 4>& stamp, int year, int month, int day, int hour);
