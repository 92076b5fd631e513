// The journal's commands: `log` shows the operations the saves wrote down, `undo`
// takes one back.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_io.h"

int runLog(const std::vector<std::string>& args, CliIo& io);
int runUndo(const std::vector<std::string>& args, CliIo& io);
