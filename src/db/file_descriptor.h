// An open file of the system, closed when it goes out of scope, and the reads and
// writes that go on until done: past short transfers and interrupted calls.
#pragma once

#include <cstddef>

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = other.release();
        }
        return *this;
    }
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now; 0 or the errno of a failed close. The destructor then does nothing.
    int close();
    // Gives the file up to the caller, who closes it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

struct ReadResult {
    std::size_t bytes = 0;
    int error = 0;  // errno of a failed read; 0 when the end came or capacity was reached
};

// Reads until capacity bytes arrived, the end of the file or an error.
ReadResult readFully(int fd, unsigned char* buffer, std::size_t capacity);

// Writes all n bytes; 0 or the errno of the failure.
int writeFully(int fd, const unsigned char* data, std::size_t n);
