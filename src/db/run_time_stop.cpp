/*
 * Formats a stop's code and address as one line, omitting reason and file.
 */
#include "db/run_time_stop.h"

#include <cstdio>

std::string runTimeStopMessage(const RunTimeStop& stop) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %d at %04X:%04X.\n", stop.code, stop.segment, stop.offset);
    return text;
}
