// What a subcommand talks to: its input, its output and its error stream, and
// whether each may be coloured. main gives the process's own streams; tests give
// string streams. Texts are UTF-8.
#pragma once

#include <istream>
#include <ostream>
#include <string>

struct CliIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool outColour = false;
    bool errColour = false;
    // Whether standard input is a terminal, so that a question can be asked there.
    bool inTerminal = false;
    // The database the command has saved, "" while it has saved none: what fails
    // afterwards must not be taken for a command that changed nothing.
    std::string savedDatabase{};
};

namespace cliExit {
constexpr int success = 0;
constexpr int negative = 1;  // the command ran and the answer is no (problems found, stock short)
// Bad options, unreadable or invalid input, or a command that could not be carried
// out and changed nothing (a database a table program holds, a failed save).
constexpr int badUsage = 2;
}  // namespace cliExit
