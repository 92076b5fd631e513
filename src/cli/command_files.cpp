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

bool outputSparesInputs(const std::string& path, const std::vector<CommandInput>& inputs, std::string_view command,
                        CliIo& io) {
    if (path.empty() || path == "-") return true;
    for (const CommandInput& input : inputs) {
        std::error_code ignored;
        if (!std::filesystem::equivalent(path, input.path, ignored)) continue;
        reportProblem(io, command, inQuotes(path) + " — это " + input.what + "; выведите в другой файл");
        return false;
    }
    return true;
}

bool standardOutputWritten(std::string_view command, CliIo& io) {
    if (io.out.flush()) return true;
    reportProblem(io, command, "не удалось записать в стандартный вывод");
    return false;
}

bool writeOutput(const std::string& path, const std::string& text, std::string_view command, CliIo& io) {
    if (path.empty() || path == "-") {
        io.out << text;
        return standardOutputWritten(command, io);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    if (file) file.close();
    if (!file) {
        reportProblem(io, command, "не удалось записать " + inQuotes(path) + ": " + systemErrorText(errno));
        return false;
    }
    return true;
}
