#include "shell/save_reminder.h"

#include "text/cp866_literal.h"

void noteSaved(SaveClock& clock, const LocalTime& now) {
    clock.lastSaveTicks = now.tickCount;
    clock.lastSaveDay = now.dayNumber;
}

bool reminderDue(const SaveClock& clock, const LocalTime& now) {
    const std::int64_t elapsed =
        (now.dayNumber - clock.lastSaveDay) * ticksPerDay + now.tickCount - clock.lastSaveTicks;
    return elapsed > reminderTicks;
}

void drawReminder(TextScreen& screen) {
    screen.moveCursor(1, 1);
    screen.setAttribute(0x12);
    screen.write("Запишись !!!! (клавишей F2)"_cp866);
    screen.write("\r\n");
}
