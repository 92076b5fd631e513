#include "db/database_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "db/file_path.h"
#include "text/cp866_literal.h"

namespace {

// A file removed or replaced by its holder just after another program opened it
// is opened again; this many rounds are more than any real contention needs.
constexpr int lockRounds = 16;

// Anyone who may read the lock file can take it: the lock needs no write access.
constexpr mode_t lockFileMode = 0644;

constexpr int openFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;

bool cannotMake(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Opens the lock file, making it where the folder allows; -1 with errno otherwise.
// Only a file made here gets the lock file's mode: the name may be a link to some
// other file, whose mode is not ours to change.
int openLockFile(const std::string& lockPath) {
    const int made = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | openFlags, lockFileMode);
    if (made >= 0) {
        (void)::fchmod(made, lockFileMode);  // past the umask, so other users can take it too
        return made;
    }
    if (errno != EEXIST && !cannotMake(errno)) return -1;
    const int existing = ::open(lockPath.c_str(), O_RDWR | openFlags);
    if (existing >= 0 || !cannotMake(errno)) return existing;
    return ::open(lockPath.c_str(), O_RDONLY | openFlags);
}

// Opens the database file itself for its lock, for reading, which is all a lock
// needs; -1 with errno: ENOENT while there is none, EINVAL for anything but a
// regular file (which is never opened, so a device or a pipe is left alone).
int openDatabaseFile(const std::string& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return -1;
    if (!S_ISREG(named.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    return ::open(path.c_str(), O_RDONLY | openFlags);
}

enum class Take {
    taken,
    held,    // another program holds it
    gone,    // the name no longer leads to it: its holder let go and removed or replaced it
    failed,  // errno tells why
};

// Locks the regular file open as file, which was opened by name.
Take takeFile(const FileDescriptor& file, const std::string& name) {
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) return Take::failed;
    if (!S_ISREG(opened.st_mode)) {
        errno = EINVAL;
        return Take::failed;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? Take::held : Take::failed;
    struct stat named {};
    return ::stat(name.c_str(), &named) == 0 && sameFile(opened, named) ? Take::taken : Take::gone;
}

LockAttempt attemptFailed(int error) { return LockAttempt{LockState::failed, error, {}}; }

LockAttempt heldByOther() { return LockAttempt{LockState::heldByOther, 0, {}}; }

}  // namespace

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept {
    if (this != &other) {
        release();
        lockFile_ = std::move(other.lockFile_);
        databaseFile_ = std::move(other.databaseFile_);
        lockPath_ = std::move(other.lockPath_);
        databasePath_ = std::move(other.databasePath_);
    }
    return *this;
}

void DatabaseLock::release() {
    // Removed while still held: whoever opens the name after this makes a new file,
    // and whoever opened the old one sees it is gone once it gets the lock.
    if (lockFile_.isOpen()) (void)::unlink(lockPath_.c_str());
    lockFile_.close();
    databaseFile_.close();
}

void DatabaseLock::followFile() {
    if (!held()) return;
    FileDescriptor current(openDatabaseFile(databasePath_));
    // Nothing there to hold (or nothing this program could open): the lock file
    // goes on keeping off the programs that come by this name.
    if (!current.isOpen()) return;
    struct stat now {};
    struct stat before {};
    if (databaseFile_.isOpen() && ::fstat(current.get(), &now) == 0 && ::fstat(databaseFile_.get(), &before) == 0 &&
        sameFile(now, before)) {
        return;  // rewritten in place: still the file held
    }
    switch (takeFile(current, databasePath_)) {
        case Take::taken: databaseFile_ = std::move(current); break;  // the replaced file is let go
        case Take::held: release(); break;
        case Take::gone:
        case Take::failed: break;
    }
}

LockAttempt tryLockDatabase(const std::string& databasePath) {
    std::string target = databasePath;
    int error = 0;
    if (!resolveLinks(target, error)) return attemptFailed(error);
    const std::string lockPath = hiddenBeside(target, ".lock");

    // The lock file first, then the database: a program that finds the second held
    // lets the first go again at once (the lock's destructor).
    for (int round = 0; round < lockRounds; ++round) {
        DatabaseLock lock;
        lock.lockPath_ = lockPath;
        lock.databasePath_ = target;
        FileDescriptor lockFile(openLockFile(lockPath));
        if (!lockFile.isOpen() && !cannotMake(errno) && errno != ENOENT) return attemptFailed(errno);
        if (lockFile.isOpen()) {
            const Take take = takeFile(lockFile, lockPath);
            if (take == Take::held) return heldByOther();
            if (take == Take::failed) return attemptFailed(errno);
            if (take == Take::gone) continue;
            lock.lockFile_ = std::move(lockFile);
        }

        FileDescriptor database(openDatabaseFile(target));
        if (!database.isOpen()) {
            // A database yet to be made (or not a file at all, for the load to
            // report) has the lock file alone.
            if (lock.held() && (errno == ENOENT || errno == EINVAL))
                return LockAttempt{LockState::locked, 0, std::move(lock)};
            return attemptFailed(errno);
        }
        switch (takeFile(database, target)) {
            case Take::taken:
                lock.databaseFile_ = std::move(database);
                return LockAttempt{LockState::locked, 0, std::move(lock)};
            case Take::held: return heldByOther();
            case Take::failed: return attemptFailed(errno);
            case Take::gone: break;
        }
    }
    return attemptFailed(EAGAIN);
}

std::string databaseHeldPhrase() { return std::string("файл занят другой программой partbase"_cp866); }

std::string databaseHeldNotice(const std::string& fileName) {
    return fileName + std::string(" занят другой программой partbase: F2 не запишет"_cp866);
}
