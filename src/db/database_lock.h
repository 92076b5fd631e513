// The lock every writer of a database holds: the table program for as long as it
// runs, a subcommand for its read-modify-write. A second writer finds it held and
// refuses to write.
//
// The lock is two flocks, and a second writer finds either one held:
// - a hidden file beside the database (".partbase.dat.lock" for partbase.dat),
//   which a save by rename does not replace. The holder removes it when it lets
//   go; one left by a killed program holds nothing and is taken over by the next.
//   Where it can neither be made nor opened (a folder the user may not write), this
//   part is left out;
// - the database file itself, which every name of the file (hard links in other
//   folders too) and every user who may read it reach. A database that does not
//   exist yet has only the first part until its first save.
// A save by rename puts a new file in place of the old one: the holder then takes
// the new file at once (followFile). Until it has, the lock file still keeps off
// every program that comes by this name; only one that reaches the brand-new file
// some other way could take it first, and then this holder lets go and writes no more.
#pragma once

#include <string>

#include "db/file_descriptor.h"

class DatabaseLock {
public:
    DatabaseLock() = default;
    DatabaseLock(DatabaseLock&& other) noexcept = default;
    DatabaseLock& operator=(DatabaseLock&& other) noexcept;
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    ~DatabaseLock() { release(); }

    bool held() const { return lockFile_.isOpen() || databaseFile_.isOpen(); }
    // Lets go now (and removes the lock file); does nothing when not held.
    void release();
    // After a save: holds the file now under the database's name and lets go of the
    // one it replaced; nothing changes where the save kept the file. Where another
    // program holds the new file, the whole lock is let go (held() turns false).
    void followFile();

private:
    friend struct LockAttempt tryLockDatabase(const std::string& databasePath);

    FileDescriptor lockFile_{-1};
    FileDescriptor databaseFile_{-1};
    std::string lockPath_;      // removed on release while lockFile_ is held
    std::string databasePath_;  // the file itself, symbolic links followed
};

enum class LockState {
    locked,       // taken: this program may write the database
    heldByOther,  // another program holds it: this one must not write
    failed,       // could not be taken (error tells why); nobody is known to hold it
};

struct LockAttempt {
    LockState state = LockState::failed;
    int error = 0;  // errno when failed
    DatabaseLock lock;
};

// Takes the lock of the database at databasePath (through symbolic links, so
// every name of the file shares one lock) without waiting. The database need not
// exist yet.
LockAttempt tryLockDatabase(const std::string& databasePath);

// Why a held database is not written, in code page 866, lower case, to follow
// "Не удалось записать partbase.dat: " or a subcommand's own opening:
// "файл занят другой программой partbase".
std::string databaseHeldPhrase();

// Shown at start-up when another program holds the database (code page 866, at
// most statusNoteWidth characters): the table can be browsed, F2 does not write.
std::string databaseHeldNotice(const std::string& fileName);
