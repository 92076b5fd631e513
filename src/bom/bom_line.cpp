// Reading the files a bill of materials comes in.
#include "bom/bom_line.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

bool readWholeFile(const std::string& path, std::string& text, BomReadResult& failure) {
    const auto fail = [&](int error, const char* what) {
        failure.systemError = error;
        failure.error = what;
        failure.errorFile = path;
        failure.errorLine = 0;
        return false;
    };
    // A folder opens as a stream and reads as nothing, which would pass for an empty bill.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) return fail(EISDIR, "не удалось прочитать файл");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(errno, "не удалось открыть файл");
    std::ostringstream contents;
    contents << in.rdbuf();
    text = std::move(contents).str();
    return true;
}
