/*
 * Checks when the reminder to save falls due and how it is drawn. noteSaved records the time of a
 * save, and reminderDue compares that with the current time, including across midnight.
 */
#include "shell/save_reminder.h"

#include <gtest/gtest.h>

#include "support/fake_clock.h"
#include "text/cp866_literal.h"

namespace {

TEST(SaveReminder, DueAfterMoreThan5400Ticks) {
    FakeClock clock;
    SaveClock saved;
    noteSaved(saved, clock.now());
    // The limit is strict: exactly 5400 ticks is not yet due, and 5401 is.
    clock.advance(5400);
    EXPECT_FALSE(reminderDue(saved, clock.now()));
    clock.advance(1);
    EXPECT_TRUE(reminderDue(saved, clock.now()));
    noteSaved(saved, clock.now());
    EXPECT_FALSE(reminderDue(saved, clock.now()));
}

TEST(SaveReminder, CountsAcrossMidnight) {
    FakeClock clock;
    // Saving 100 ticks before midnight and advancing 5000 leaves the tick count at 4900, below the
    // saved one, so the day must be counted too. Another 401 makes 5401 elapsed.
    clock.time.tickCount = ticksPerDay - 100;
    SaveClock saved;
    noteSaved(saved, clock.now());
    clock.advance(5000);  // the tick count restarts at midnight
    EXPECT_LT(clock.now().tickCount, saved.lastSaveTicks);
    EXPECT_FALSE(reminderDue(saved, clock.now()));
    clock.advance(401);
    EXPECT_TRUE(reminderDue(saved, clock.now()));
}

TEST(SaveReminder, DrawsOverTheStartOfTheStatusLineAndEndsTheLine) {
    TextScreen screen;
    screen.moveCursor(1, 1);
    // Fills the row so that any cell the reminder overwrites or spares can be told apart.
    screen.write(std::string(80, 'x'));
    drawReminder(screen);
    const std::string text(std::string("Запишись !!!! (клавишей F2)"_cp866));
    EXPECT_EQ(text.size(), 27u);
    EXPECT_EQ(screen.rowText(1).substr(0, 27), text);
    EXPECT_EQ(screen.rowText(1)[27], 'x') << "the rest of the status line stays";
    EXPECT_EQ(screen.cell(1, 1).attr, 0x12);
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
