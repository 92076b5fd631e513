// The commands that change records or their marks, one key each. A command whose
// condition does not hold does nothing.
#pragma once

#include <functional>
#include <string_view>

#include "db/part_table.h"
#include "text/short_string.h"

// Lets the user edit target (at most maxLen characters) after the prompt; true when
// accepted. The target changes only then.
using EditLineFn = std::function<bool(TextRef target, std::string_view prompt, int maxLen)>;

struct DateHour {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
};
using DateHourFn = std::function<DateHour()>;
