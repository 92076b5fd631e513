/*
 * Measures the time since the last load or save in clock ticks and draws the reminder text.
 */
#include "shell/save_reminder.h"

#include "text/cp866_literal.h"

void noteSaved(SaveClock& clock, const LocalTime& now) {
    clock.lastSaveTicks = now.tickCount;
    clock.lastSaveDay = now.dayNumber;
}

bool reminderDue(const SaveClock& clock, const LocalTime& now) {
    // Saved 1000 ticks before midnight and checked 5000 ticks after it, elapsed is 6000 and the
    // reminder is due; at exactly 5400 it is not.
    const std::int64_t elapsed =
        (now.dayNumber - clock.lastSaveDay) * ticksPerDay + now.tickCount - clock.lastSaveTicks;
    return elapsed > reminderTicks;
}

namespace {

constexpr std::uint8_t reminderAttr = 0x12;  // green on blue

}  // namespace

void drawReminder(TextScreen& screen) {
    screen.moveCursor(1, 1);
    screen.setAttribute(reminderAttr);
    screen.write("Запишись !!!! (клавишей F2)"_cp866);
    screen.write("\r\n");
}
