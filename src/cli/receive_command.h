// partbase receive: a distributor's order file into the drawers. Each line meets
// its record by the distributor code in the comment, else by the part number in
// the brand or name, else is proposed as a new record; the plan is shown, and with
// --apply the quantities and records are saved, once per order.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_io.h"

// Exit codes: success after the plan or the apply; negative when a line is
// ambiguous or would push a quantity past what a record holds, or the order was
// received before (nothing saved); badUsage for bad options, an unreadable order
// file or database, or a failed write.
int runReceive(const std::vector<std::string>& args, CliIo& io);
