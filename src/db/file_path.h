// Paths of the database and of the files kept beside it.
#pragma once

#include <sys/stat.h>

#include <string>

// The folder part of path with its trailing slash; empty for a bare name.
std::string folderPrefix(const std::string& path);

// The folder of path for opening: "." for a bare name.
std::string folderOf(const std::string& path);

// The last component of path.
std::string baseName(const std::string& path);

// A hidden file beside path: ".NAME" and suffix in path's folder
// (partbase.dat, ".lock" -> .partbase.dat.lock).
std::string hiddenBeside(const std::string& path, const char* suffix);

// The system's folder for temporary files: $TMPDIR where it names a folder,
// otherwise /tmp. A variable naming nothing (a folder since removed, a file) must
// not keep a save from finding room, and every run looks in the same place.
std::string temporaryFolder();

// Whether two stats describe one file (device and inode).
inline bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Follows every symbolic link in the last component of path, so that the file
// itself is read, replaced or locked and the links stay. A dangling link gives its
// missing target (true with error ENOENT); false with the errno on a failure.
bool resolveLinks(std::string& path, int& error);
