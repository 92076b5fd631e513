/*
 * Splits paths as plain text at the last slash, and asks the system only to check the temporary
 * folder and to follow symbolic links.
 */
#include "db/file_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// How many symbolic links are followed to the real file before giving up.
constexpr int maxLinkDepth = 40;

}  // namespace

std::string folderPrefix(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash is kept so that a name can be appended directly: data/x.dat gives data/, x.dat
    // gives an empty prefix.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string folderOf(const std::string& path) {
    const std::string prefix = folderPrefix(path);
    return prefix.empty() ? "." : prefix;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string hiddenBeside(const std::string& path, const char* suffix) {
    return folderPrefix(path) + "." + baseName(path) + suffix;
}

std::string temporaryFolder() {
    const char* named = std::getenv("TMPDIR");
    struct stat st {};
    if (named != nullptr && *named != '\0' && ::stat(named, &st) == 0 && S_ISDIR(st.st_mode)) return named;
    return "/tmp";
}

bool resolveLinks(std::string& path, int& error) {
    for (int depth = 0; depth < maxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            error = errno;
            // A missing file counts as resolved, with error left at ENOENT: path then names where
            // a dangling link's target would be made.
            return error == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) {
            error = errno;
            return false;
        }
        const std::string link(target, static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder, not the working one: data/x.dat
        // linking to y.dat becomes data/y.dat.
        path = !link.empty() && link.front() == '/' ? link : folderPrefix(path) + link;
    }
    error = ELOOP;
    return false;
}
