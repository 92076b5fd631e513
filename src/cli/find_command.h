// partbase find: which records hold a value, a kind or a text, and in which box.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_io.h"

// Exit codes: success when some record matches, negative when none does, badUsage
// for bad options, a query word that cannot be read or an unreadable database.
int runFind(const std::vector<std::string>& args, CliIo& io);
