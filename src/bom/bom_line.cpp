// Reading the files a bill of materials comes in.
#include "bom/bom_line.h"

#include <cerrno>
#include <fstream>
#include <sstream>

bool readWholeFile(const std::string& path, std::string& text, BomReadResult& failure) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failure.systemError = errno;
        failure.error = "не удалось открыть файл";
        failure.errorFile = path;
        failure.errorLine = 0;
        return false;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    text = std::move(contents).str();
    return true;
}
