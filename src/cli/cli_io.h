// What a subcommand talks to: its input, its output and its error stream, and
// whether each may be coloured. main gives the process's own streams; tests give
// string streams. Texts are UTF-8.
#pragma once

#include <istream>
#include <ostream>

struct CliIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool outColour = false;
    bool errColour = false;
};

namespace cliExit {
constexpr int success = 0;
constexpr int negative = 1;  // the command ran and the answer is no (problems found, stock short)
// Bad options, unreadable or invalid input, or a command that could not be carried
// out and changed nothing (a database a table program holds, a failed save).
constexpr int badUsage = 2;
}  // namespace cliExit
