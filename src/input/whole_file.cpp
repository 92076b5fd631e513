#include "input/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "db/file_descriptor.h"

namespace {

// What one read gave: bytes, or the end (0), or a failure with its errno.
struct Piece {
    std::size_t bytes = 0;
    bool failed = false;
    int error = 0;
};

WholeInput failed(InputFault fault, int error = 0) {
    WholeInput input;
    input.fault = fault;
    input.error = error;
    return input;
}

// Reads through readSome into text until the end, a failure, or more than
// maxInputBytes; expected is the size the file says it has, read into a buffer of
// just that size. Whether more follows a full buffer is asked with a small read of
// its own, so the buffer never grows beyond maxInputBytes and a source without end
// costs that much and no more.
template <typename ReadSome>
WholeInput readBounded(std::size_t expected, ReadSome readSome) {
    constexpr std::size_t firstRoom = 64 * 1024;
    WholeInput input;
    std::string& text = input.text;
    std::size_t filled = 0;
    text.resize(std::min(expected, maxInputBytes));
    while (true) {
        if (filled < text.size()) {
            const Piece piece = readSome(text.data() + filled, text.size() - filled);
            if (piece.failed) return failed(InputFault::readFailed, piece.error);
            if (piece.bytes == 0) break;
            filled += piece.bytes;
            continue;
        }
        char more[4096];
        const Piece piece = readSome(more, sizeof more);
        if (piece.failed) return failed(InputFault::readFailed, piece.error);
        if (piece.bytes == 0) break;
        if (filled + piece.bytes > maxInputBytes) return failed(InputFault::tooLarge);
        text.resize(std::min(std::max(2 * text.size(), firstRoom), maxInputBytes));
        std::copy_n(more, piece.bytes, text.data() + filled);
        filled += piece.bytes;
    }
    text.resize(filled);
    return input;
}

InputFault faultOfKind(mode_t mode) {
    if (S_ISDIR(mode)) return InputFault::folder;
    return S_ISREG(mode) ? InputFault::none : InputFault::notRegular;
}

// A folder is said with the system's words for it.
WholeInput refusedKind(mode_t mode) { return failed(faultOfKind(mode), S_ISDIR(mode) ? EISDIR : 0); }

}  // namespace

WholeInput readInputFile(const std::string& path) {
    // A pipe or a device is not even opened: opening alone may block or act on it.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && faultOfKind(named.st_mode) != InputFault::none)
        return refusedKind(named.st_mode);
    // Without blocking, should it have been swapped for a pipe since the look.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) return failed(InputFault::cannotOpen, errno);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return failed(InputFault::readFailed, errno);
    if (faultOfKind(st.st_mode) != InputFault::none) return refusedKind(st.st_mode);
    const auto size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    if (size > maxInputBytes) return failed(InputFault::tooLarge);
    return readBounded(size, [&](char* buffer, std::size_t room) {
        const ReadResult read = readFully(file.get(), reinterpret_cast<unsigned char*>(buffer), room);
        return Piece{read.bytes, read.error != 0, read.error};
    });
}

WholeInput readInputStream(std::istream& in) {
    return readBounded(0, [&](char* buffer, std::size_t room) {
        in.read(buffer, static_cast<std::streamsize>(room));
        return Piece{static_cast<std::size_t>(in.gcount()), in.bad(), 0};
    });
}

std::string inputFaultText(InputFault fault) {
    switch (fault) {
        case InputFault::none: break;
        case InputFault::cannotOpen: return "не удалось открыть файл";
        case InputFault::folder: return "не удалось прочитать файл";
        case InputFault::notRegular:
            return "не обычный файл, а канал, устройство или сокет: читаются только обычные файлы, а поток подайте на "
                   "стандартный ввод (-)";
        case InputFault::tooLarge:
            return "больше предела в " + std::to_string(maxInputBytes >> 20) + " МиБ: такие большие файлы не читаются";
        case InputFault::readFailed: return "ошибка чтения";
    }
    return {};
}
