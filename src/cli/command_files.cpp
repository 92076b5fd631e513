#include "cli/command_files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "cli/options.h"
#include "input/whole_file.h"

bool readInput(const std::string& path, std::string& text, std::string_view command, CliIo& io) {
    WholeInput input = path == "-" ? readInputStream(io.in) : readInputFile(path);
    if (!input.ok()) {
        std::string message = placeOf(path, 0) + ": " + inputFaultText(input.fault);
        if (input.error != 0) message += ": " + systemErrorText(input.error);
        reportProblem(io, command, message);
        return false;
    }
    text = std::move(input.text);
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
