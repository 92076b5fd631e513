// Runs `partbase ARGS...` as main does, with its standard input from a string,
// and keeps the exit code and what went to each stream.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/subcommands.h"

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

inline CliRun runPartbase(const std::vector<std::string>& args, const std::string& input = {}, bool colour = false) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    CliIo io{in, out, err, colour, colour};
    const int code = runCli(args, io);
    return {code, out.str(), err.str()};
}
