// What a kill during a rewrite in place leaves, made directly: the first half of
// the new contents written over the old file, and the complete new contents under
// the copy's name, beside the file or in a temporary folder. Also TMPDIR set for
// the life of an object, for the copies that go to the temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "support/file_contents.h"

enum class CopyPlace { beside, temporaryFolder };

inline const char* nameOf(CopyPlace place) { return place == CopyPlace::beside ? "beside" : "temporary folder"; }

// Where a save keeps the copy of database: beside it, or in temporaryFolder named by
// the file's device and inode.
inline std::string copyPathOf(const std::string& database, CopyPlace place, const std::string& temporaryFolder) {
    if (place == CopyPlace::beside) return database + ".new";
    struct stat st {};
    EXPECT_EQ(::stat(database.c_str(), &st), 0) << database;
    return temporaryFolder + "/partbase-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + ".new";
}

// The old contents with the first half of the new ones written over their start.
inline std::string tornBytes(const std::string& oldBytes, const std::string& newBytes) {
    const std::size_t half = newBytes.size() / 2;
    return newBytes.substr(0, half) + (oldBytes.size() > half ? oldBytes.substr(half) : std::string());
}

// Tears database as a kill in the middle of rewriting it to newBytes does, in place
// (the same file), with the complete copy; the copy's path.
inline std::string tearRewrite(const std::string& database, const std::string& newBytes, CopyPlace place,
                               const std::string& temporaryFolder) {
    const std::string torn = tornBytes(readFile(database), newBytes);
    std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
    file.write(torn.data(), static_cast<std::streamsize>(torn.size()));
    EXPECT_TRUE(file.good()) << database;
    const std::string copyPath = copyPathOf(database, place, temporaryFolder);
    writeFile(copyPath, newBytes);
    return copyPath;
}

// TMPDIR for as long as the object lives, then as it was.
class TemporaryFolderVariable {
public:
    explicit TemporaryFolderVariable(const std::string& value) {
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    TemporaryFolderVariable(const TemporaryFolderVariable&) = delete;
    TemporaryFolderVariable& operator=(const TemporaryFolderVariable&) = delete;
    ~TemporaryFolderVariable() {
        if (saved_) {
            ::setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    std::optional<std::string> saved_;
};
