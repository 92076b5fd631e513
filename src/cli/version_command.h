// `partbase version` and `partbase --version`: the version of this build.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_io.h"

// "partbase 0.9.0", and " (коммит 1a2b3c4d5e6f)" where the build was made from git.
std::string versionLine();

int runVersion(const std::vector<std::string>& args, CliIo& io);
