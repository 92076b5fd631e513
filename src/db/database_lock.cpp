#include "db/database_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "db/file_descriptor.h"
#include "db/file_path.h"
#include "text/cp866_literal.h"

namespace {

// A lock file removed by its holder just after another program opened it is
// opened again; this many rounds are more than any real contention needs.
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

LockAttempt attemptFailed(int error) { return LockAttempt{LockState::failed, error, {}}; }

}  // namespace

DatabaseLock::DatabaseLock(DatabaseLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), removeOnRelease_(std::move(other.removeOnRelease_)) {}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        removeOnRelease_ = std::move(other.removeOnRelease_);
    }
    return *this;
}

void DatabaseLock::release() {
    if (fd_ < 0) return;
    // Removed while still held: whoever opens the name after this makes a new file,
    // and whoever opened the old one sees it is gone once it gets the lock.
    if (!removeOnRelease_.empty()) (void)::unlink(removeOnRelease_.c_str());
    ::close(fd_);
    fd_ = -1;
}

LockAttempt tryLockDatabase(const std::string& databasePath) {
    std::string target = databasePath;
    int error = 0;
    if (!resolveLinks(target, error)) return attemptFailed(error);
    const std::string lockPath = hiddenBeside(target, ".lock");

    for (int round = 0; round < lockRounds; ++round) {
        std::string removeOnRelease = lockPath;
        int fd = openLockFile(lockPath);
        if (fd < 0) {
            if (!cannotMake(errno) && errno != ENOENT) return attemptFailed(errno);
            removeOnRelease.clear();
            fd = ::open(target.c_str(), O_RDONLY | openFlags);
            if (fd < 0) return attemptFailed(errno);
        }
        FileDescriptor file(fd);
        struct stat held {};
        if (::fstat(file.get(), &held) != 0) return attemptFailed(errno);
        if (!S_ISREG(held.st_mode)) return attemptFailed(EINVAL);
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return LockAttempt{LockState::heldByOther, 0, {}};
            return attemptFailed(errno);
        }
        struct stat named {};
        const std::string& name = removeOnRelease.empty() ? target : lockPath;
        if (::stat(name.c_str(), &named) == 0 && sameFile(held, named)) {
            return LockAttempt{LockState::locked, 0, DatabaseLock(file.release(), std::move(removeOnRelease))};
        }
        // The holder let go and removed this file between our open and our lock.
    }
    return attemptFailed(EAGAIN);
}

std::string databaseHeldPhrase() { return std::string("файл занят другой программой partbase"_cp866); }

std::string databaseHeldNotice(const std::string& fileName) {
    return fileName + std::string(" занят другой программой partbase: F2 не запишет"_cp866);
}
