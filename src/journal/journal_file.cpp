#include "journal/journal_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "db/file_descriptor.h"
#include "db/file_path.h"

namespace {

// The last part of a journal read to find its last operation: far more than an
// end line, a mark and a torn line take.
constexpr off_t tailBytes = 64 * 1024;

// The database file itself, links followed: its journal lies beside it.
std::string fileItself(const std::string& databasePath) {
    std::string target = databasePath;
    int error = 0;
    resolveLinks(target, error);
    return target;
}

}  // namespace

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Where the journal of a file whose folder takes no new files goes: the temporary
// folder, named by the file's device and inode, which its rewrites in place keep
// (as the copy of such a rewrite is). Empty when the file is not there.
std::string journalInTemporaryFolder(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return {};
    return temporaryFolder() + "/partbase-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + ".log";
}

// Anyone may make a file in the temporary folder, under any name: a journal there
// counts only when it is a regular file of the saver's or of the database's owner,
// so that nobody else can put records in front of undo or read the changes.
bool trustedInTemporaryFolder(const std::string& journal, const std::string& target) {
    struct stat file {};
    struct stat database {};
    return ::lstat(journal.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
           (file.st_uid == ::geteuid() || (::stat(target.c_str(), &database) == 0 && file.st_uid == database.st_uid));
}

}  // namespace

std::string journalFileOf(const std::string& databasePath) {
    const std::string target = fileItself(databasePath);
    const std::string beside = journalPathOf(target);
    if (exists(beside)) return beside;
    const std::string temporary = journalInTemporaryFolder(target);
    return !temporary.empty() && trustedInTemporaryFolder(temporary, target) ? temporary : beside;
}

namespace {

std::string olderGeneration(const std::string& journal) { return journal + ".1"; }

// The file's bytes from offset on; empty when it cannot be read.
std::string readFrom(const std::string& path, off_t offset) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file.isOpen() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= offset) return {};
    std::string bytes(static_cast<std::size_t>(st.st_size - offset), '\0');
    if (::lseek(file.get(), offset, SEEK_SET) != offset) return {};
    const ReadResult read = readFully(file.get(), reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    bytes.resize(read.bytes);
    return bytes;
}

off_t sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// What the end of a journal says; the whole file is read where its last part
// holds no operation's line (the middle of one longer than that part).
JournalEnd endOf(const std::string& journal) {
    const off_t size = sizeOf(journal);
    const off_t from = size > tailBytes ? size - tailBytes : 0;
    std::string text = readFrom(journal, from);
    if (from > 0) text.erase(0, text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1);
    JournalEnd end = journalEnd(text);
    if (end.lastId.empty() && from > 0) end = journalEnd(readFrom(journal, 0));
    return end;
}

// The counter of the last operation of either generation.
long lastCounter(const std::string& journal) {
    for (const std::string& file : {journal, olderGeneration(journal)}) {
        const JournalEnd end = endOf(file);
        if (!end.lastId.empty()) return idCounter(end.lastId);
    }
    return 0;
}

int writeAll(int fd, const std::string& text) {
    return writeFully(fd, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void flushFolderOf(const std::string& path) {
    FileDescriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen()) ::fsync(folder.get());
}

// Opens the journal for appending, made with its header (and the database's
// permissions, so that whoever may save it may write its journal) when missing.
int openJournal(FileDescriptor& file, const std::string& journal, mode_t mode, bool& made) {
    file = FileDescriptor(::open(journal.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    made = false;
    if (!file.isOpen()) {
        if (errno != ENOENT) return errno;
        file = FileDescriptor(
            ::open(journal.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0666));
        if (!file.isOpen()) return errno;
        ::fchmod(file.get(), mode & 0666);
        made = true;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (st.st_size == 0) return writeAll(file.get(), std::string(journalHeader) + '\n');
    // A line cut short by a kill stays a line of its own.
    char last = '\n';
    if (::pread(file.get(), &last, 1, st.st_size - 1) != 1) return errno;
    return last == '\n' ? 0 : writeAll(file.get(), "\n");
}

// Appends text and flushes it; past maxBytes the journal first becomes the older
// generation. 0 or the errno.
int appendToJournal(const std::string& journal, const std::string& text, mode_t mode, std::uint64_t maxBytes) {
    const off_t size = sizeOf(journal);
    if (size > static_cast<off_t>(journalHeader.size() + 1) &&
        static_cast<std::uint64_t>(size) + text.size() > maxBytes) {
        if (::rename(journal.c_str(), olderGeneration(journal).c_str()) != 0) return errno;
    }
    FileDescriptor file(-1);
    bool made = false;
    if (const int error = openJournal(file, journal, mode, made); error != 0) return error;
    if (const int error = writeAll(file.get(), text); error != 0) return error;
    // The text and the file's new size on disk; its times may follow later.
    if (::fdatasync(file.get()) != 0) return errno;
    if (made) flushFolderOf(journal);
    return file.close();
}

mode_t databaseMode(const std::string& databasePath) {
    struct stat st {};
    if (::stat(databasePath.c_str(), &st) == 0) return st.st_mode;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a save replaces, mapped for reading: read where it lies, it costs a
// save of 9999 records no copy. Empty when there is none.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!file.isOpen() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
        void* mapped =
            ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.get(), 0);
        if (mapped == MAP_FAILED) return;
        bytes_ = {static_cast<const unsigned char*>(mapped), static_cast<std::size_t>(st.st_size)};
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (!bytes_.empty()) ::munmap(const_cast<unsigned char*>(bytes_.data()), bytes_.size());
    }
    RecordBytes bytes() const { return bytes_; }

private:
    RecordBytes bytes_;
};

}  // namespace

JournalSettings journalSettings() {
    JournalSettings settings;
    const char* log = std::getenv("PARTBASE_LOG");
    settings.on = log == nullptr || std::string_view(log) != "off";
    if (const char* max = std::getenv("PARTBASE_LOG_MAX")) {
        std::uint64_t bytes = 0;
        const std::string_view text(max);
        const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), bytes);
        if (fault == std::errc() && end == text.data() + text.size() && bytes > 0) settings.maxBytes = bytes;
    }
    return settings;
}

std::string fileDigest(const void* bytes, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, static_cast<const Bytef*>(bytes), size);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", crc);
    return std::to_string(size) + ":" + hex;
}

std::string recordsDigest(Records records) { return fileDigest(records.data(), records.size_bytes()); }

std::optional<Operation> earlierOperation(const std::string& databasePath, std::string_view sourceName,
                                          std::string_view bill) {
    const ParsedJournal journal = readJournal(databasePath);
    std::optional<Operation> found;
    for (const Operation& op : journal.operations) {
        if (op.complete && op.landed && op.source.name == sourceName && op.source.bill == bill) found = op;
        if (found && op.complete && op.landed && op.source.undoes == found->id) found.reset();
    }
    return found;
}

ParsedJournal readJournal(const std::string& databasePath) {
    const std::string journal = journalFileOf(databasePath);
    ParsedJournal parsed;
    parseJournal(readFrom(olderGeneration(journal), 0), parsed);
    parseJournal(readFrom(journal, 0), parsed);
    return parsed;
}

SaveResult saveJournaled(const PartTable& table, const std::string& databasePath, const JournalSource& source,
                         const JournalSettings& settings) {
    if (!settings.on) return saveDatabase(table, databasePath);
    const std::string target = fileItself(databasePath);
    std::string journal = journalFileOf(target);
    const MappedFile old(target);
    const mode_t mode = databaseMode(target);
    std::string id;
    bool written = false;
    // Worked out from the new contents as the save hands them over, the file they
    // replace still in place.
    const auto writeOperation = [&](RecordBytes fresh) {
        if (written) return 0;
        Operation operation;
        operation.changes = compareTables(old.bytes(), fresh);
        // A save of what the file holds adds nothing to the journal.
        if (operation.changes.none() && old.bytes().size() == fresh.size()) return 0;
        const std::time_t now = std::time(nullptr);
        struct tm local {};
        localtime_r(&now, &local);
        id = operation.id = operationId(lastCounter(journal) + 1, local);
        operation.when = operationTime(local);
        operation.source = source;
        operation.before = fileDigest(old.bytes().data(), old.bytes().size());
        operation.after = fileDigest(fresh.data(), fresh.size());
        operation.complete = true;
        const std::string text = operationText(operation);
        int error = appendToJournal(journal, text, mode, settings.maxBytes);
        if ((error == EACCES || error == EPERM || error == EROFS) && !exists(journal) &&
            !journalInTemporaryFolder(target).empty()) {
            journal = journalInTemporaryFolder(target);
            error = !exists(journal) || trustedInTemporaryFolder(journal, target)
                        ? appendToJournal(journal, text, mode, settings.maxBytes)
                        : EPERM;
        }
        written = error == 0;
        return error;
    };
    const SaveResult saved = saveDatabase(table, databasePath, writeOperation);
    if (!saved.ok && written) appendToJournal(journal, notLandedText(id), mode, settings.maxBytes);
    return saved;
}

bool settleJournal(const std::string& databasePath, const JournalSettings& settings) {
    if (!settings.on) return false;
    const std::string target = fileItself(databasePath);
    const std::string journal = journalFileOf(target);
    const JournalEnd end = endOf(journal);
    if (end.endedId.empty() || !end.endedLanded) return false;
    const std::string bytes = readFrom(target, 0);
    if (fileDigest(bytes.data(), bytes.size()) == end.endedAfter) return false;
    return appendToJournal(journal, notLandedText(end.endedId), databaseMode(target), settings.maxBytes) == 0;
}
