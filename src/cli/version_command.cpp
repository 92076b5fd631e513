// The version is the project's, and the commit is the one the build was configured
// from; cli/build_version.h is written by CMake into the build folder.
#include "cli/version_command.h"

#include <string_view>

#include "cli/build_version.h"
#include "cli/options.h"

std::string versionLine() {
    std::string line = "partbase " PARTBASE_VERSION;
    const std::string_view commit = PARTBASE_COMMIT;
    if (!commit.empty()) line += " (коммит " + std::string(commit) + ")";
    return line;
}

int runVersion(const std::vector<std::string>& args, CliIo& io) {
    const auto options = makeOptions("version", "Показывает версию partbase и коммит, из которого она собрана.");
    if (const auto exit = parseOptions(*options, args, io)) return *exit;
    io.out << versionLine() << '\n';
    return cliExit::success;
}
