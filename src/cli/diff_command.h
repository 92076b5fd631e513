// `partbase diff`: what one database holds that another does not, record by record
// (the old one first: `partbase diff partbase.bak partbase.dat` is what the last
// save changed), for a reader in Russian or, with --json, for a script.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_io.h"

// Exit 0 when the databases hold the same records in the same order, 1 when not.
int runDiff(const std::vector<std::string>& args, CliIo& io);
