/*
 * Turns the system's close, read and write into calls that hand back an errno value, keeping the
 * count of bytes read before a failure.
 */
#include "db/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

int FileDescriptor::close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    // Forgotten even when the close failed: the system may already have given the number to
    // another file, which a second close would hit.
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

ReadResult readFully(int fd, unsigned char* buffer, std::size_t capacity) {
    ReadResult result;
    while (result.bytes < capacity) {
        const ssize_t n = ::read(fd, buffer + result.bytes, capacity - result.bytes);
        if (n > 0) {
            result.bytes += static_cast<std::size_t>(n);
        } else if (n == 0) {
            // The end of the file is no error: fewer bytes than capacity with error 0 means a
            // short file.
            break;
        } else if (errno != EINTR) {
            result.error = errno;
            break;
        }
    }
    return result;
}

int writeFully(int fd, const unsigned char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, data, n);
        if (written > 0) {
            data += written;
            n -= static_cast<std::size_t>(written);
        } else if (written == 0) {
            return EIO;  // no progress and no cause: not worth retrying
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}
