// The merge. A record is already present when some record of the table, the ones
// added during this merge included, has the same 112 bytes. Instead of comparing
// each record read with every record of the table, a hash set over the table's
// record images answers that; it takes in the records after the marks are cleared
// and each added record, mark set, as it is appended, so it answers exactly as the
// full scan would.
#include "db/merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "db/file_descriptor.h"
#include "db/status_note.h"
#include "db/system_error_text.h"
#include "text/cp866_literal.h"

namespace {

// Records read per read call.
constexpr std::size_t recordsPerRead = 585;  // 65520 bytes

std::uint64_t imageHash(const PartRecord& record) {
    static_assert(recordSize % 8 == 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    for (std::size_t at = 0; at < recordSize; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 32;
    }
    return hash;
}

// An open-addressing hash set of table indices keyed by the records' images, at
// most a third full. Each slot keeps part of the hash so that most probes settle
// without comparing records.
class ImageIndex {
public:
    explicit ImageIndex(const PartTable& table) : table_(table), slots_(slotCount) {}

    bool contains(const PartRecord& image) const {
        const std::uint64_t hash = imageHash(image);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.entry == 0) return false;
            if (slot.check == static_cast<std::uint32_t>(hash >> 32) &&
                std::memcmp(&table_.at(static_cast<int>(slot.entry - 1)), &image, recordSize) == 0) {
                return true;
            }
        }
    }

    void insert(int index) {
        const std::uint64_t hash = imageHash(table_.at(index));
        std::size_t at = hash & mask;
        while (slots_[at].entry != 0) at = (at + 1) & mask;
        slots_[at] = {static_cast<std::uint32_t>(index + 1), static_cast<std::uint32_t>(hash >> 32)};
    }

private:
    static constexpr std::size_t slotCount = 32768;  // three times the table's slots, rounded up to a power of two
    static constexpr std::size_t mask = slotCount - 1;
    static_assert(slotCount >= 3 * static_cast<std::size_t>(tableSlots));

    struct Slot {
        std::uint32_t entry = 0;  // table index + 1; 0 for an empty slot
        std::uint32_t check = 0;  // the high half of the hash
    };

    const PartTable& table_;
    std::vector<Slot> slots_;
};

// Why the open file cannot be merged, 0 when it can: only regular files are read.
int fileKindError(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    return 0;
}

// Appends image marked unless it is present; false when the table is full.
bool addRecord(PartTable& table, int& cursor, ImageIndex& present, const PartRecord& image, int& added) {
    if (present.contains(image)) return true;
    if (!table.append(image)) return false;
    cursor = table.count() - 1;
    table.at(cursor).setMarked(true);
    present.insert(cursor);
    ++added;
    return true;
}

}  // namespace

MergeResult mergeDatabase(PartTable& table, int& cursor, Text& mergeFileName, const EditLineFn& editLine,
                          const ShowTableFullFn& showTableFull, const FileNameFn& fileSystemName) {
    MergeResult result;
    if (!editLine(mergeFileName.ref(), mergePrompt, mergeNameMaxLen)) return result;

    const std::optional<std::string> path = fileSystemName(mergeFileName.view());
    if (!path) {
        result.outcome = MergeOutcome::openFailed;
        result.error = EILSEQ;
        return result;
    }
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused next.
    FileDescriptor file(::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    result.error = file.isOpen() ? fileKindError(file.get()) : errno;
    if (result.error != 0) {
        result.outcome = MergeOutcome::openFailed;
        return result;
    }

    clearAllMarks(table);
    try {
        ImageIndex present(table);
        for (int i = 0; i < table.count(); ++i) present.insert(i);

        std::array<unsigned char, recordsPerRead * recordSize> buffer;
        for (;;) {
            const ReadResult block = readFully(file.get(), buffer.data(), buffer.size());
            const std::size_t whole = block.bytes / recordSize;
            for (std::size_t i = 0; i < whole; ++i) {
                PartRecord image;
                std::memcpy(&image, buffer.data() + i * recordSize, recordSize);
                if (!addRecord(table, cursor, present, image, result.added)) {
                    file.close();
                    showTableFull();
                    result.outcome = MergeOutcome::tableFull;
                    return result;
                }
            }
            if (block.error != 0 || block.bytes % recordSize != 0) {
                result.outcome = MergeOutcome::readIncomplete;
                result.error = block.error;
                return result;
            }
            if (block.bytes < buffer.size()) break;
        }
    } catch (const std::bad_alloc&) {
        result.outcome = MergeOutcome::readIncomplete;
        result.error = ENOMEM;
        return result;
    }
    result.outcome = MergeOutcome::merged;
    return result;
}

std::string mergeFailureMessage(const MergeResult& result, std::string_view cp866Name) {
    std::string head;
    std::string tail;
    if (result.outcome == MergeOutcome::openFailed) {
        head = "Не удалось открыть "_cp866;
        tail = ": " + systemErrorPhrase(result.error);
    } else if (result.outcome == MergeOutcome::readIncomplete) {
        head = "Остаток файла "_cp866;
        tail = " не прочитан: "_cp866;
        // A short last piece has no error number.
        tail += result.error == 0 ? std::string("неполная запись в конце"_cp866) : systemErrorPhrase(result.error);
    } else {
        return {};
    }
    const std::size_t room = statusNoteWidth - head.size() - tail.size();
    std::string name(cp866Name);
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    return head + name + tail;
}
