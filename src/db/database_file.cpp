// Loading and saving the database file.
//
// Loading reads the whole file straight into the table's 112-byte blocks, one per
// record; a damaged file stops the program at a fixed location per failure site:
//
// | failure                               | code  | location  |
// |---------------------------------------|-------|-----------|
// | file cannot be opened (read/write)    | errno | 0A31:0042 |
// | no memory for the records             | 203   | 0A31:0097 |
// | read error                            | 100   | 0A31:00C5 |
// | last record shorter than 112 bytes    | 100   | 0A31:00D8 |
// | more than 9999 records                | 201   | 0A31:00F3 |
//
// Saving writes a new file beside the old one (same folder, so the rename cannot
// cross file systems), unnamed until it is complete, flushes it, gives it the old
// file's owner and mode, keeps the old file as the backup and renames the new one
// over the old name. Until the rename the old file is untouched; after it the new
// file is complete on disk. Where a rename cannot keep the owner, group or links,
// the file is rewritten in place from a complete copy, which gets its name only
// once it is whole: a file under the copy's name is always a complete new version,
// and the next writer finishes the rewrite from it should a kill cut it short.
#include "db/database_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "db/file_descriptor.h"
#include "db/file_path.h"
#include "db/status_note.h"
#include "db/system_error_text.h"
#include "text/cp866_literal.h"

static_assert(std::is_trivially_copyable_v<PartRecord>, "records are copied as bytes");

namespace {

constexpr std::uint16_t loadSegment = 0x0A31;
constexpr std::uint16_t openOffset = 0x0042;
constexpr std::uint16_t allocationOffset = 0x0097;
constexpr std::uint16_t readErrorOffset = 0x00C5;
constexpr std::uint16_t shortRecordOffset = 0x00D8;
constexpr std::uint16_t tooManyOffset = 0x00F3;

// Beyond this many bytes the load stops with 201 whatever follows.
constexpr std::size_t loadLimitBytes = static_cast<std::size_t>(tableSlots) * recordSize;

[[noreturn]] void stop(int code, std::uint16_t offset, const std::string& path, std::string_view what) {
    throw RunTimeStop{code, loadSegment, offset, std::string(what), path};
}

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

using Bytes = std::vector<unsigned char>;

SaveResult failed(int error, const char* step) { return SaveResult{false, error, step, {}, 0}; }

bool cannotMakeFiles(int error) { return error == EACCES || error == EPERM; }

DiskState diskStateOf(const struct stat& st) {
    return DiskState{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

Bytes bytesOfTable(const PartTable& table) {
    Bytes bytes(static_cast<std::size_t>(table.count()) * recordSize);
    for (int i = 0; i < table.count(); ++i) {
        std::memcpy(bytes.data() + static_cast<std::size_t>(i) * recordSize, &table.at(i), recordSize);
    }
    return bytes;
}

int writeAndFlush(int fd, const Bytes& bytes) {
    if (const int error = writeFully(fd, bytes.data(), bytes.size()); error != 0) return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void flushFolder(const std::string& folder) {
    // The file's name is then on disk too; a folder that cannot be flushed only
    // leaves the name to the system's own write-back.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen()) ::fsync(directory.get());
}

// Where a save can leave a named file behind, that file has a fixed name and is
// locked (flock) for as long as its maker writes it. One nobody holds was left by
// a run that died, and goes.
void removeIfAbandoned(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
    struct stat held {};
    struct stat named {};
    if (::fstat(file.get(), &held) == 0 && S_ISREG(held.st_mode) && ::lstat(path.c_str(), &named) == 0 &&
        sameFile(held, named)) {
        ::unlink(path.c_str());
    }
}

// Opens a locked, empty file under a fixed name, made afresh; -1 with errno.
int openFixedFile(const std::string& path) {
    removeIfAbandoned(path);
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen()) return -1;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    return file.release();
}

// The file a new version is written to before it takes the old one's place:
// unnamed where the file system allows, so that a run killed while writing leaves
// nothing; otherwise the fixed name, which the next save removes.
struct NewFile {
    FileDescriptor file{-1};
    std::string fixedName;
    bool named = false;

    // Unnamed files are dropped by the system; a named one is removed here.
    void discard() {
        file.close();
        if (named) ::unlink(fixedName.c_str());
        named = false;
    }
};

int openNewFile(NewFile& fresh, const std::string& folder, const std::string& fixedName) {
    fresh.fixedName = fixedName;
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        fresh.file = FileDescriptor(unnamed);
        // Held from the moment it is named, so that nobody takes it for abandoned.
        ::flock(unnamed, LOCK_EX);
        return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    const int fd = openFixedFile(fixedName);
    if (fd < 0) return errno;
    fresh.file = FileDescriptor(fd);
    fresh.named = true;
    return 0;
}

// Gives the complete new file the name target, replacing what was there.
int putInPlace(NewFile& fresh, const std::string& target) {
    if (!fresh.named) {
        const std::string self = "/proc/self/fd/" + std::to_string(fresh.file.get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.fixedName.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno != EEXIST) return errno;
            removeIfAbandoned(fresh.fixedName);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.fixedName.c_str(), AT_SYMLINK_FOLLOW) != 0)
                return errno;
        }
        fresh.named = true;
    }
    if (::rename(fresh.fixedName.c_str(), target.c_str()) != 0) return errno;
    fresh.named = false;
    return 0;
}

// Whose a new file is: the replaced file's owner's, or, where that cannot be
// given (a backup kept by a second user), the saver's.
enum class Ownership { old, oldOrSaver };

// Gives the new file the owner and mode of the file it replaces (or the default
// mode of a new file). False when the owner or group could not be given: the
// rename would then change them. With oldOrSaver the saver keeps the file, in the
// old file's group where the saver is in it; a file of another group gets the
// others' permissions for its group too, so that nobody gains access.
bool copyAccess(int fd, const struct stat* old, Ownership ownership) {
    if (old == nullptr) {
        ::fchmod(fd, defaultFileMode());
        return true;
    }
    struct stat fresh {};
    if (::fstat(fd, &fresh) == 0 && (fresh.st_uid != old->st_uid || fresh.st_gid != old->st_gid)) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
            if (ownership == Ownership::old) return false;
            const mode_t others = old->st_mode & 07;
            const bool sameGroup =
                fresh.st_gid == old->st_gid || ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) == 0;
            return ::fchmod(fd, sameGroup ? old->st_mode & 0777 : (old->st_mode & 0707) | (others << 3)) == 0;
        }
    }
    return ::fchmod(fd, old->st_mode & 07777) == 0;
}

// Only a regular file under the backup name is replaced: EINVAL for anything
// else there (a pipe, a folder), which is left alone; 0 otherwise.
int backupNameTaken(const std::string& backup) {
    struct stat st {};
    return ::lstat(backup.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? EINVAL : 0;
}

// Keeps the file about to be replaced under the backup name: a second link to
// it, so that it keeps its owner, mode and contents at no cost. 0 or the errno.
int linkBackup(const std::string& target, const std::string& backup) {
    if (const int error = backupNameTaken(backup); error != 0) return error;
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return errno;
    return ::link(target.c_str(), backup.c_str()) == 0 ? 0 : errno;
}

// How a replacement by rename went.
struct Replacement {
    int error = 0;              // 0 when done
    const char* step = "";      // what failed
    bool ownerRefused = false;  // the owner or group could not be given; nothing changed
    int backupError = 0;
    DiskState written;
};

// Writes bytes to a new file in target's folder with old's owner and mode (the
// default mode where old is null) and renames it over target; the file replaced
// stays as backup unless backup is empty.
Replacement replaceByRename(const std::string& target, const struct stat* old, const Bytes& bytes,
                            const std::string& backup, Ownership ownership = Ownership::old) {
    Replacement done;
    auto fail = [&](int error, const char* step) {
        done.error = error;
        done.step = step;
        return done;
    };
    NewFile fresh;
    if (const int error = openNewFile(fresh, folderOf(target), hiddenBeside(target, ".new")); error != 0) {
        return fail(error, "create the new file");
    }
    if (!copyAccess(fresh.file.get(), old, ownership)) {
        const int error = errno;
        fresh.discard();
        done.ownerRefused = true;
        return fail(error, "set the owner and permissions of the new file");
    }
    if (const int error = writeAndFlush(fresh.file.get(), bytes); error != 0) {
        fresh.discard();
        return fail(error, "write the new file");
    }
    if (old != nullptr && !backup.empty()) done.backupError = linkBackup(target, backup);
    if (const int error = putInPlace(fresh, target); error != 0) {
        fresh.discard();
        return fail(error, "replace the old file");
    }
    struct stat st {};
    if (::fstat(fresh.file.get(), &st) == 0) done.written = diskStateOf(st);
    if (const int error = fresh.file.close(); error != 0) return fail(error, "close the new file");
    flushFolder(folderOf(target));
    return done;
}

// The whole of an open file from its start; 0 or the errno.
int readWhole(int fd, Bytes& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    bytes.resize(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
    const ReadResult read = readFully(fd, bytes.data(), bytes.size());
    bytes.resize(read.bytes);
    return read.error;
}

constexpr int inspectFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string copyPathFor(const std::string& target, const struct stat& file, bool inTemporaryFolder) {
    if (!inTemporaryFolder) return target + ".new";
    return temporaryFolder() + "/partbase-" + std::to_string(file.st_dev) + "-" + std::to_string(file.st_ino) + ".new";
}

// Where the copy is while it is written, when it cannot be unnamed.
std::string unfinishedCopyPath(const std::string& copyPath) { return hiddenBeside(copyPath, ""); }

// Writes the complete copy of the new contents and only then gives it its name,
// beside the file, or in the temporary folder when the file's folder takes no new
// files. It stays open and locked (flock) until the rewrite is done.
int writeRewriteCopy(NewFile& copy, std::string& copyPath, const std::string& target, const struct stat& file,
                     const Bytes& bytes) {
    for (const bool inTemporaryFolder : {false, true}) {
        copyPath = copyPathFor(target, file, inTemporaryFolder);
        // One left by a finished or settled save; one a live save holds stays.
        removeIfAbandoned(copyPath);
        struct stat taken {};
        if (::lstat(copyPath.c_str(), &taken) == 0) return EEXIST;
        const int error = openNewFile(copy, folderOf(copyPath), unfinishedCopyPath(copyPath));
        if (error == 0) break;
        if (inTemporaryFolder || (!cannotMakeFiles(error) && error != EROFS)) return error;
    }
    if (const int error = writeAndFlush(copy.file.get(), bytes); error != 0) {
        copy.discard();
        return error;
    }
    if (const int error = putInPlace(copy, copyPath); error != 0) {
        copy.discard();
        return error;
    }
    flushFolder(folderOf(copyPath));
    return 0;
}

int rewriteFrom(int fd, const Bytes& bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
    if (const int error = writeFully(fd, bytes.data(), bytes.size()); error != 0) return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void removeCopy(const std::string& copyPath) {
    ::unlink(copyPath.c_str());
    flushFolder(folderOf(copyPath));
}

// Rewrites the file itself, which keeps its owner, group, mode and every link.
// The complete new contents go to a copy first, so that a crash at any moment
// leaves one whole version: the old file, or the new one in the copy or the file.
SaveResult saveInPlace(const std::string& target, const struct stat& old, const Bytes& bytes,
                       const std::string& backup) {
    FileDescriptor file(::open(target.c_str(), O_RDWR | inspectFlags));
    if (!file.isOpen()) return failed(errno, "open the file for rewriting");
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return failed(errno, "inspect the old file");
    if (!S_ISREG(st.st_mode) || !sameFile(st, old)) return failed(EINVAL, "rewrite the file: not a regular file");

    Bytes oldBytes;
    if (const int error = readWhole(file.get(), oldBytes); error != 0) return failed(error, "read the old file");
    if (bytes.size() > oldBytes.size() &&
        ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP) {
        return failed(errno, "make room for the new contents");
    }

    NewFile copy;
    std::string copyPath;
    if (const int error = writeRewriteCopy(copy, copyPath, target, st, bytes); error != 0) {
        return failed(error, "write the copy of the new contents");
    }

    SaveResult result;
    result.backupError = backupNameTaken(backup);
    if (result.backupError == 0) {
        result.backupError = replaceByRename(backup, &old, oldBytes, "", Ownership::oldOrSaver).error;
    }
    if (const int error = rewriteFrom(file.get(), bytes); error != 0) {
        // Put the old contents back; where even that fails, the copy stays.
        if (rewriteFrom(file.get(), oldBytes) == 0) removeCopy(copyPath);
        return failed(error, "rewrite the file");
    }
    if (::fstat(file.get(), &st) == 0) result.written = diskStateOf(st);
    removeCopy(copyPath);
    return result;
}

// The copies a rewrite of target may have left: beside it, and in the temporary folder.
std::array<std::string, 2> copyPathsOf(const std::string& target, const struct stat& file) {
    return {copyPathFor(target, file, false), copyPathFor(target, file, true)};
}

// A complete copy under copyPath, open, with its bytes and the file's.
struct FoundCopy {
    FileDescriptor copy{-1};
    int error = 0;  // why the copy or the file could not be read
    Bytes bytes;
    bool sameAsFile = false;
};

// Only a regular file under the copy's name counts: a save never makes anything
// else there. False when there is none.
bool findCopy(FoundCopy& found, const std::string& target, const std::string& copyPath) {
    struct stat named {};
    if (::lstat(copyPath.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    found.copy = FileDescriptor(::open(copyPath.c_str(), O_RDONLY | inspectFlags));
    if (!found.copy.isOpen()) {
        found.error = errno;
        return errno != ENOENT;
    }
    if ((found.error = readWhole(found.copy.get(), found.bytes)) != 0) return true;
    FileDescriptor file(::open(target.c_str(), O_RDONLY | inspectFlags));
    Bytes fileBytes;
    if (!file.isOpen()) {
        found.error = errno;
    } else {
        found.error = readWhole(file.get(), fileBytes);
    }
    found.sameAsFile = found.error == 0 && fileBytes == found.bytes;
    return true;
}

InterruptedSave finishFromCopy(const std::string& target, const std::string& copyPath) {
    InterruptedSave outcome{InterruptedSave::State::none, copyPath, 0};
    auto keep = [&](int error) {
        outcome.state = InterruptedSave::State::kept;
        outcome.error = error;
        return outcome;
    };
    FoundCopy found;
    if (!findCopy(found, target, copyPath)) return outcome;
    if (found.error != 0) return keep(found.error);
    if (::flock(found.copy.get(), LOCK_EX | LOCK_NB) != 0) return keep(errno == EWOULDBLOCK ? EBUSY : errno);
    struct stat held {};
    struct stat named {};
    // Removed or replaced since it was opened: whoever did it owns what is there now.
    if (::fstat(found.copy.get(), &held) != 0 || ::lstat(copyPath.c_str(), &named) != 0 || !sameFile(held, named)) {
        return outcome;
    }
    if (!found.sameAsFile) {
        FileDescriptor file(::open(target.c_str(), O_RDWR | inspectFlags));
        if (!file.isOpen()) return keep(errno);
        if (const int error = rewriteFrom(file.get(), found.bytes); error != 0) return keep(error);
        outcome.state = InterruptedSave::State::finished;
    }
    if (::unlink(copyPath.c_str()) != 0) return keep(errno);
    flushFolder(folderOf(copyPath));
    return outcome;
}

// The file itself behind path and what it is; false when there is no regular file.
bool databaseFile(const std::string& path, std::string& target, struct stat& file) {
    target = path;
    int error = 0;
    return resolveLinks(target, error) && ::stat(target.c_str(), &file) == 0 && S_ISREG(file.st_mode);
}

}  // namespace

DiskState loadDatabase(PartTable& table, const std::string& path, LoadAccess access) {
    // A pipe or a device is never opened: opening alone may block or act on it.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
        stop(EINVAL, openOffset, path, "не обычный файл"_cp866);
    }
    const bool readOnly = access == LoadAccess::readOnly;
    const std::string cannotOpen(readOnly ? "не открывается для чтения: "_cp866
                                          : "не открывается для чтения и записи: "_cp866);
    FileDescriptor file(::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) {
        const int error = errno;
        stop(error, openOffset, path, cannotOpen + systemErrorPhrase(error));
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        const int error = errno;
        stop(stopCode::diskRead, readErrorOffset, path, std::string("не читается: "_cp866) + systemErrorPhrase(error));
    }
    // A folder opens for reading alone; it stops as the opening for writing does.
    if (S_ISDIR(st.st_mode)) stop(EISDIR, openOffset, path, cannotOpen + systemErrorPhrase(EISDIR));
    // Swapped for something else between the look and the open.
    if (!S_ISREG(st.st_mode)) stop(EINVAL, openOffset, path, "не обычный файл"_cp866);
    const std::size_t capacity = std::min(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), loadLimitBytes);

    std::span<unsigned char> blocks;
    try {
        blocks = table.blocksForLoading();
    } catch (const std::bad_alloc&) {
        stop(stopCode::heapOverflow, allocationOffset, path, "не хватает памяти для записей"_cp866);
    }
    const ReadResult read = readFully(file.get(), blocks.data(), std::min(capacity, blocks.size()));
    if (read.error != 0) {
        stop(stopCode::diskRead, readErrorOffset, path,
             std::string("ошибка чтения: "_cp866) + systemErrorPhrase(read.error));
    }
    file.close();

    const std::size_t bytes = read.bytes;
    table.keepLoaded(bytes);
    // The rest of the system needs one record; this one is all zero bytes.
    if (bytes == 0) table.append(PartRecord{});
    if (bytes / recordSize > static_cast<std::size_t>(maxRecords)) {
        stop(stopCode::rangeCheck, tooManyOffset, path, "больше 9999 записей"_cp866);
    }
    if (bytes % recordSize != 0) {
        stop(stopCode::diskRead, shortRecordOffset, path,
             std::string("последняя запись неполная (размер "_cp866) + std::to_string(bytes) +
                 std::string(" байт не кратен 112)"_cp866));
    }
    return diskStateOf(st);
}

int replaceFileContents(const std::string& path, std::string_view text) {
    std::string target = path;
    int error = 0;
    if (!resolveLinks(target, error)) return error;
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && !S_ISREG(old.st_mode)) return EINVAL;
    const Bytes bytes(text.begin(), text.end());
    return replaceByRename(target, exists ? &old : nullptr, bytes, "", Ownership::oldOrSaver).error;
}

std::string backupPathOf(const std::string& path) {
    const std::string base = baseName(path);
    const std::size_t dot = base.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    // A database that is itself named .bak must not be its own backup.
    if (base.size() > 4 && base.ends_with(".bak")) return path + ".bak";
    return folderPrefix(path) + stem + ".bak";
}

std::string rewriteCopyPath(const std::string& path, bool inTemporaryFolder) {
    std::string target;
    struct stat file {};
    return databaseFile(path, target, file) ? copyPathFor(target, file, inTemporaryFolder) : std::string();
}

bool changedOnDisk(const std::string& path, const DiskState& seen) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return seen.exists;
    const DiskState now = diskStateOf(st);
    return !seen.exists || now.device != seen.device || now.inode != seen.inode || now.size != seen.size ||
           now.modifiedSeconds != seen.modifiedSeconds || now.modifiedNanoseconds != seen.modifiedNanoseconds;
}

void removeAbandonedFiles(const std::string& path) {
    std::string target = path;
    int error = 0;
    if (!resolveLinks(target, error)) return;
    // The first is also where the copy of a rewrite beside it is written.
    removeIfAbandoned(hiddenBeside(target, ".new"));
    removeIfAbandoned(hiddenBeside(backupPathOf(target), ".new"));
    struct stat file {};
    if (::stat(target.c_str(), &file) == 0) removeIfAbandoned(unfinishedCopyPath(copyPathFor(target, file, true)));
}

InterruptedSave finishInterruptedSave(const std::string& path, const DatabaseLock& lock) {
    std::string target;
    struct stat file {};
    if (!databaseFile(path, target, file)) return {};
    if (!lock.held()) {
        const std::string copyPath = interruptedSaveCopy(path);
        if (copyPath.empty()) return {};
        return InterruptedSave{InterruptedSave::State::kept, copyPath, ENOLCK};
    }
    InterruptedSave outcome;
    for (const std::string& copyPath : copyPathsOf(target, file)) {
        const InterruptedSave found = finishFromCopy(target, copyPath);
        if (found.state == InterruptedSave::State::kept) return found;
        if (found.state == InterruptedSave::State::finished) outcome = found;
    }
    return outcome;
}

std::string interruptedSaveCopy(const std::string& path) {
    std::string target;
    struct stat file {};
    if (!databaseFile(path, target, file)) return {};
    for (const std::string& copyPath : copyPathsOf(target, file)) {
        FoundCopy found;
        // One that cannot be read is named all the same: the reader says why.
        if (findCopy(found, target, copyPath) && !found.sameAsFile) return copyPath;
    }
    return {};
}

std::string keptCopyCause(const InterruptedSave& found) {
    switch (found.error) {
        case EBUSY: return std::string("её пишет другая программа"_cp866);
        case ENOLCK: return std::string("нет замка базы"_cp866);
        default: return systemErrorPhrase(found.error);
    }
}

std::string interruptedSaveNote(const InterruptedSave& found) {
    switch (found.state) {
        case InterruptedSave::State::none: break;
        case InterruptedSave::State::finished:
            return std::string("Прерванная запись закончена: "_cp866) + databaseFileName +
                   std::string(" переписан из копии"_cp866);
        case InterruptedSave::State::kept: {
            const std::string head("Осталась копия прерванной записи ("_cp866);
            const std::string tail("): F2 не запишет"_cp866);
            return head + keptCopyCause(found).substr(0, statusNoteWidth - head.size() - tail.size()) + tail;
        }
    }
    return {};
}

std::string heldCopyNotice() {
    return databaseFileName + std::string(" занят, показана копия прерванной записи: F2 не запишет"_cp866);
}

SaveResult saveDatabase(const PartTable& table, const std::string& path) {
    std::string target = path;
    int error = 0;
    if (!resolveLinks(target, error)) return failed(error, "follow the link to the file");
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return failed(errno, "inspect the old file");
    if (exists && !S_ISREG(old.st_mode)) return failed(EINVAL, "replace the file: not a regular file");

    const Bytes bytes = bytesOfTable(table);
    const std::string backup = backupPathOf(target);
    struct stat backupStat {};
    // A backup left as a second link by a save that died before its rename is not
    // a link of the user's.
    const nlink_t ownLinks = ::lstat(backup.c_str(), &backupStat) == 0 && sameFile(backupStat, old) ? 2 : 1;
    if (exists && old.st_nlink > ownLinks) return saveInPlace(target, old, bytes, backup);

    const Replacement replaced = replaceByRename(target, exists ? &old : nullptr, bytes, backup);
    if (replaced.error == 0) return SaveResult{true, 0, "", replaced.written, replaced.backupError};
    if (exists && (replaced.ownerRefused || cannotMakeFiles(replaced.error))) {
        return saveInPlace(target, old, bytes, backup);
    }
    return failed(replaced.error, replaced.step);
}

std::string saveFailureMessage(const SaveResult& result) { return cannotWriteMessage(systemErrorPhrase(result.error)); }

std::string cannotWriteMessage(const std::string& cause) {
    return std::string("Не удалось записать "_cp866) + databaseFileName + ": " + cause;
}

std::string saveBackupMessage(const SaveResult& result) {
    return std::string("Записано, но partbase.bak не сохранён: "_cp866) + systemErrorPhrase(result.backupError);
}

void stampRecord(std::array<std::uint8_t, 4>& stamp, int year, int month, int day, int hour) {
    stamp = {static_cast<std::uint8_t>(year - 1980), static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(day),
             static_cast<std::uint8_t>(month)};
}
