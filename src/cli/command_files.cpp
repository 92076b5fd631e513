#include "cli/command_files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "cli/options.h"
#include "db/database_file.h"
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
    const std::string failure = "не удалось записать в стандартный вывод";
    reportProblem(io, command,
                  io.savedDatabase.empty()
                      ? failure
                      : "база " + inQuotes(io.savedDatabase) + " записана, но отчёт не выведен: " + failure);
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
    std::error_code ignored;
    const std::filesystem::file_type type = std::filesystem::status(path, ignored).type();
    // A file is replaced whole, the way a save replaces the database, so that a
    // failed write never costs what it held before.
    if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found) {
        const int error = replaceFileContents(path, text);
        if (error == 0) return true;
        // A folder that takes no new files: the file itself is written over below.
        if (type == std::filesystem::file_type::not_found || (error != EACCES && error != EPERM)) {
            reportProblem(io, command, "не удалось записать " + inQuotes(path) + ": " + writeFailure(path, error));
            return false;
        }
    }
    // A pipe or a device takes the text as it comes.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const bool opened = file.is_open();
    if (file) file << text;
    if (file) file.close();
    if (!file) {
        const int error = errno;
        std::string message = "не удалось записать " + inQuotes(path) + ": " + writeFailure(path, error);
        // What got in before the failure would read as a shorter but whole table.
        if (opened && std::filesystem::symlink_status(path, ignored).type() == std::filesystem::file_type::regular &&
            std::filesystem::remove(path, ignored)) {
            message += "; неполный файл удалён";
        }
        reportProblem(io, command, message);
        return false;
    }
    return true;
}
