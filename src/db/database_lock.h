// The lock every writer of a database holds: the table program for as long as it
// runs, a subcommand for its read-modify-write. A second writer finds it held and
// refuses to write.
//
// The lock is taken on a hidden file beside the database (".partbase.dat.lock"
// for partbase.dat), not on the database itself: a save replaces the database's
// file, and a lock on the old one would not be seen by whoever opens the new one.
// The holder removes the lock file when it lets go; one left by a killed program
// holds nothing and is taken over by the next. Where the lock file can neither be
// made nor opened (a folder the user may not write), the database file itself is
// locked: there it is rewritten in place, so it stays the same file.
#pragma once

#include <string>

class DatabaseLock {
public:
    DatabaseLock() = default;
    DatabaseLock(DatabaseLock&& other) noexcept;
    DatabaseLock& operator=(DatabaseLock&& other) noexcept;
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    ~DatabaseLock() { release(); }

    bool held() const { return fd_ >= 0; }
    // Lets go now (and removes the lock file); does nothing when not held.
    void release();

private:
    friend struct LockAttempt tryLockDatabase(const std::string& databasePath);
    DatabaseLock(int fd, std::string removeOnRelease) : fd_(fd), removeOnRelease_(std::move(removeOnRelease)) {}

    int fd_ = -1;
    std::string removeOnRelease_;  // the lock file's path, empty when the database itself is locked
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
