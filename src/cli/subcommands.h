// The subcommands of `partbase`: one row each, name, the one line `partbase help`
// shows, and the function that runs it with the arguments after its name. Adding
// a subcommand is adding its row (subcommands.cpp) and its function.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_io.h"

using SubcommandRun = int (*)(const std::vector<std::string>& args, CliIo& io);

struct Subcommand {
    std::string_view name;
    std::string_view summary;  // Russian, one line
    SubcommandRun run;
};

std::span<const Subcommand> subcommandTable();

// Runs `partbase ARGS...` (args without the program's name): `help`, `--help` and
// `-h` list the subcommands, `help NAME` shows one's help, any other first word
// names the subcommand to run. Returns the exit code.
int runCli(const std::vector<std::string>& args, CliIo& io);
