// The save reminder: after more than 5400 ticks (about five minutes) since the last
// load or save it is written over the start of the status line on every pass.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/text_screen.h"

constexpr std::int32_t reminderTicks = 5400;

// The tick count at the last load or save, and its day, so that the ticks are
// counted across midnight, where the tick count itself restarts.
struct SaveClock {
    std::int32_t lastSaveTicks = 0;
    std::int64_t lastSaveDay = 0;
};

void noteSaved(SaveClock& clock, const LocalTime& now);
bool reminderDue(const SaveClock& clock, const LocalTime& now);
// Writes the reminder at row 1 and ends the line: the text cursor goes to row 2.
void drawReminder(TextScreen& screen);
