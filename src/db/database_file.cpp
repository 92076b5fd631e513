// Loading and saving the database file.
//
// Loading reads the whole file straight into the table's 112-byte blocks, one per
// record; a damaged file stops the program at a fixed location per failure site:
//
// | failure                               | code  | location  |
// |---------------------------------------|-------|-----------|
// | file cannot be opened read/write      | errno | 0A31:0042 |
// | no memory for the records             | 203   | 0A31:0097 |
// | read error                            | 100   | 0A31:00C5 |
// | last record shorter than 112 bytes    | 100   | 0A31:00D8 |
// | more than 9999 records                | 201   | 0A31:00F3 |
//
// Saving writes a new file beside the old one (same folder, so the rename cannot
// cross file systems), flushes it, gives it the old file's owner and mode, and
// renames it over the old name. Until the rename the old file is untouched; after
// it the new file is complete on disk.
#include "db/database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "db/file_descriptor.h"
#include "db/file_path.h"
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

// Records staged per write call while saving.
constexpr std::size_t recordsPerWrite = 585;  // 65520 bytes

[[noreturn]] void stop(int code, std::uint16_t offset, const std::string& path, std::string_view what) {
    throw RunTimeStop{code, loadSegment, offset, std::string(what), path};
}

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

SaveResult failed(int error, const char* step) { return SaveResult{false, error, step}; }

// Writes the table to the open temporary file and flushes it.
SaveResult writeTable(int fd, const PartTable& table) {
    std::array<unsigned char, recordsPerWrite * recordSize> staging;
    for (int first = 0; first < table.count(); first += static_cast<int>(recordsPerWrite)) {
        const int n = std::min(table.count() - first, static_cast<int>(recordsPerWrite));
        for (int i = 0; i < n; ++i) {
            std::memcpy(staging.data() + static_cast<std::size_t>(i) * recordSize, &table.at(first + i), recordSize);
        }
        if (const int error = writeFully(fd, staging.data(), static_cast<std::size_t>(n) * recordSize); error != 0) {
            return failed(error, "write the new file");
        }
    }
    if (::fsync(fd) != 0) return failed(errno, "flush the new file to disk");
    return {};
}

// Gives the new file the owner and mode of the file it replaces. The owner can be
// given only where the system allows it; then the file keeps the saver's own.
SaveResult copyAccess(int fd, const std::string& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) return failed(errno, "inspect the old file");
        if (::fchmod(fd, defaultFileMode()) != 0) return failed(errno, "set the permissions of the new file");
        return {};
    }
    struct stat fresh {};
    if (::fstat(fd, &fresh) == 0 && (fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid)) {
        (void)::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) return failed(errno, "set the permissions of the new file");
    return {};
}

}  // namespace

void loadDatabase(PartTable& table, const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!file.isOpen()) {
        const int error = errno;
        stop(error, openOffset, path, std::string("не открывается для чтения и записи: "_cp866) + systemErrorPhrase(error));
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        const int error = errno;
        stop(stopCode::diskRead, readErrorOffset, path, std::string("не читается: "_cp866) + systemErrorPhrase(error));
    }
    const std::size_t capacity = std::min(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), loadLimitBytes);

    std::span<unsigned char> blocks;
    try {
        blocks = table.blocksForLoading();
    } catch (const std::bad_alloc&) {
        stop(stopCode::heapOverflow, allocationOffset, path, "не хватает памяти для записей"_cp866);
    }
    const ReadResult read = readFully(file.get(), blocks.data(), std::min(capacity, blocks.size()));
    if (read.error != 0) {
        stop(stopCode::diskRead, readErrorOffset, path, std::string("ошибка чтения: "_cp866) + systemErrorPhrase(read.error));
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
             std::string("последняя запись неполная (размер "_cp866) + std::to_string(bytes) + std::string(" байт не кратен 112)"_cp866));
    }
}

SaveResult saveDatabase(const PartTable& table, const std::string& path) {
    std::string target = path;
    int error = 0;
    if (!resolveLinks(target, error)) return failed(error, "follow the link to the file");

    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tempPath = folderPrefix(target) + "." + base + ".XXXXXX";
    FileDescriptor temp(::mkstemp(tempPath.data()));
    if (!temp.isOpen()) return failed(errno, "create the new file");

    SaveResult result = copyAccess(temp.get(), target);
    if (result.ok) result = writeTable(temp.get(), table);
    if (result.ok) {
        if (const int error = temp.close(); error != 0) result = failed(error, "close the new file");
    }
    if (result.ok && ::rename(tempPath.c_str(), target.c_str()) != 0) result = failed(errno, "replace the old file");
    if (!result.ok) {
        ::unlink(tempPath.c_str());
        return result;
    }
    // The rename is done and cannot be undone; a folder that cannot be flushed
    // only leaves the new name to the system's own write-back.
    const std::string folder = folderPrefix(target).empty() ? "." : folderPrefix(target);
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen()) ::fsync(directory.get());
    return result;
}

std::string saveFailureMessage(const SaveResult& result) {
    return std::string("Не удалось записать "_cp866) + databaseFileName + ": " + systemErrorPhrase(result.error);
}

void stampRecord(std::array<std::uint8_t, 4>& stamp, int year, int month, int day, int hour) {
    stamp = {static_cast<std::uint8_t>(year - 1980), static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(day),
             static_cast<std::uint8_t>(month)};
}
