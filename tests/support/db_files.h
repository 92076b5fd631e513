// Helpers of the database tests: scratch folders, raw file contents, record images
// with every byte set (tails and unused flag bits included), tables built from
// them, the stop a load ends with, and a lowered file size limit for saves that
// must fail.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/database_file.h"
#include "db/part_table.h"
#include "support/file_contents.h"
#include "support/record_images.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

// A record whose every byte depends on seed, length bytes kept within their
// capacities, the mark clear.
inline Image sampleImage(unsigned seed) {
    Image image;
    for (std::size_t i = 0; i < recordSize; ++i) image[i] = static_cast<std::uint8_t>(seed * 131 + i * 7 + 3);
    PartRecord record = recordOf(image);
    record.name.length = static_cast<std::uint8_t>(seed % 21);
    record.nominal.length = static_cast<std::uint8_t>(seed % 11);
    record.brand.length = static_cast<std::uint8_t>(seed % 16);
    record.comment.length = static_cast<std::uint8_t>(seed % 45);
    record.box.length = static_cast<std::uint8_t>(seed % 11);
    record.setMarked(false);
    return imageOf(record);
}

inline PartTable tableOf(const std::vector<Image>& images) {
    PartTable table;
    for (const Image& image : images) appendRecord(table, recordOf(image));
    return table;
}

inline std::vector<Image> imagesOf(const PartTable& table) {
    std::vector<Image> images;
    for (int i = 0; i < table.count(); ++i) images.push_back(imageOf(table.at(i)));
    return images;
}

inline std::string bytesOf(const std::vector<Image>& images) {
    std::string bytes;
    for (const Image& image : images) bytes.append(reinterpret_cast<const char*>(image.data()), image.size());
    return bytes;
}

// The stop loading path into table ends with; none when it loads.
inline std::optional<RunTimeStop> loadStop(const std::string& path, PartTable& table,
                                           LoadAccess access = LoadAccess::readWrite) {
    try {
        loadDatabase(table, path, access);
    } catch (const RunTimeStop& stop) {
        return stop;
    }
    return std::nullopt;
}

inline bool runningAsRoot() { return ::geteuid() == 0; }

// Lowers the file size limit for the life of the object; SIGXFSZ is ignored so a
// write past the limit fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};
