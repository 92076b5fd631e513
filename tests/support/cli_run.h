// Runs `partbase ARGS...` as main does, with its standard input from a string,
// and keeps the exit code and what went to each stream. With outputFails, nothing
// written to standard output gets through, as on a full disk or a closed pipe.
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

inline CliRun runPartbase(const std::vector<std::string>& args, const std::string& input = {}, bool colour = false,
                          bool outputFails = false) {
    std::istringstream in(input);
    std::ostringstream out;
    if (outputFails) out.setstate(std::ios::badbit);
    std::ostringstream err;
    CliIo io{in, out, err, colour, colour};
    const int code = runCli(args, io);
    return {code, out.str(), err.str()};
}
