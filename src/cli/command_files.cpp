#include "cli/command_files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/options.h"

bool readInput(const std::string& path, std::string& text, std::string_view command, CliIo& io) {
    std::istream* in = &io.in;
    std::ifstream file;
    if (path != "-") {
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored)) {
            reportProblem(io, command, "не удалось прочитать " + inQuotes(path) + ": " + systemErrorText(EISDIR));
            return false;
        }
        file.open(path, std::ios::binary);
        if (!file) {
            reportProblem(io, command, "не удалось открыть " + inQuotes(path) + ": " + systemErrorText(errno));
            return false;
        }
        in = &file;
    }
    std::ostringstream contents;
    contents << in->rdbuf();
    if (in->bad()) {
        reportProblem(io, command, "не удалось прочитать " + inQuotes(path));
        return false;
    }
    text = std::move(contents).str();
    return true;
}

bool outputSparesDatabase(const std::string& path, const std::string& database, std::string_view command, CliIo& io) {
    std::error_code ignored;
    if (path.empty() || path == "-" || !std::filesystem::equivalent(path, database, ignored)) return true;
    reportProblem(io, command, inQuotes(path) + " — это сама база; выведите в другой файл");
    return false;
}

bool standardOutputWritten(std::string_view command, CliIo& io) {
    if (io.out.flush()) return true;
    reportProblem(io, command, "не удалось записать в стандартный вывод");
    return false;
}

namespace {

// Why a file could not be made: "нет такого файла" for a missing folder on the way
// says nothing, so the folder is named.
std::string writeFailure(const std::string& path, int error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (error == ENOENT && !folder.empty() && !std::filesystem::exists(folder, ignored))
        return "нет папки " + inQuotes(folder.string());
    return systemErrorText(error);
}

}  // namespace

bool writeOutput(const std::string& path, const std::string& text, std::string_view command, CliIo& io) {
    if (path.empty() || path == "-") {
        io.out << text;
        return standardOutputWritten(command, io);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    if (file) file.close();
    if (!file) {
        const int error = errno;
        reportProblem(io, command, "не удалось записать " + inQuotes(path) + ": " + writeFailure(path, error));
        return false;
    }
    return true;
}
