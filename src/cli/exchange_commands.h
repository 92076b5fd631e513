// `partbase export` and `partbase import`: the exchange files out of a database and
// back into one.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_io.h"

int runExport(const std::vector<std::string>& args, CliIo& io);
int runImport(const std::vector<std::string>& args, CliIo& io);
