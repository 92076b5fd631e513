// partbase bom: a bill of materials checked against the inventory, with the
// shopping list, and on request the matched records marked or their parts taken.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_io.h"

// Exit codes: success when every line is in stock, negative when something is short
// or not found (or --take refused for it), badUsage for bad options, an unreadable
// bill or database, a database another program holds, or a failed write.
int runBom(const std::vector<std::string>& args, CliIo& io);
